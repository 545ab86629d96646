/*
 * Splits a drawing into small tiles, and a finished picture into low strips, so that no single
 * paint operation covers much at once. paintInBands is the entry for direct painting: it either
 * calls the drawing function straight away or has paintedInBands build an image and draws that.
 * drawInBands puts such an image on a painter, strip by strip within a region. lookKey and
 * styleAnimates serve a caller that keeps images: the first gives a key to find one by, the second
 * tells when a control is changing by itself.
 */
#include "ui/dbaware/BandedPainting.h"

#include <QAbstractAnimation>
#include <QBrush>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace ui {
namespace {

qreal ratioOf(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

QSize deviceSize(const QRect& rect, qreal ratio)
{
    // Rounded up, so a fractional ratio loses no edge pixel: 101 units at 1.25 are 126.25, hence
    // 127 pixels.
    return QSize(int(std::ceil(rect.width() * ratio)), int(std::ceil(rect.height() * ratio)));
}

} // namespace

void paintInBands(QPainter& painter, const QRect& rect,
                  const std::function<void(QPainter& bandPainter)>& draw)
{
    const QSize size = deviceSize(rect, ratioOf(painter));
    if (size.isEmpty())
        return;
    if (size.width() <= MaxBandLength && size.height() <= MaxBandLength) {
        // Here `draw` works on the caller's own painter, so any state it changes stays changed
        // unless it restores it.
        draw(painter);
        return;
    }
    painter.drawImage(QPointF(rect.topLeft()), paintedInBands(painter, rect, draw));
}

QImage paintedInBands(const QPainter& like, const QRect& rect,
                      const std::function<void(QPainter& bandPainter)>& draw)
{
    const qreal ratio = ratioOf(like);
    const QSize size = deviceSize(rect, ratio);
    if (size.isEmpty())
        return {};
    const int width = size.width();
    const int height = size.height();
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    // Rounded up: a width of 200 gives 3 columns with edges at 0, 66, 133 and 200. Each edge is
    // computed from the full width, so neighbours share it without gap or overlap.
    const int columns = (width + MaxBandLength - 1) / MaxBandLength;
    const int rows = (height + MaxBandLength - 1) / MaxBandLength;
    for (int row = 0; row < rows; ++row) {
        const int top = height * row / rows;
        const int bottom = height * (row + 1) / rows;
        for (int column = 0; column < columns; ++column) {
            const int left = width * column / columns;
            const int right = width * (column + 1) / columns;
            // A band is an image over its part of the layer's pixels: what
            // is drawn on it lands in the layer, and nothing lands outside.
            QImage band(layer.bits() + qsizetype(top) * layer.bytesPerLine() + qsizetype(left) * 4,
                        right - left, bottom - top, layer.bytesPerLine(),
                        QImage::Format_ARGB32_Premultiplied);
            band.setDevicePixelRatio(ratio);
            // Declared after the band, so it is destroyed first; a painter has to end before the
            // image it paints on goes away.
            QPainter bandPainter(&band);
            bandPainter.setRenderHints(like.renderHints());
            bandPainter.setLayoutDirection(like.layoutDirection());
            bandPainter.setFont(like.font());
            bandPainter.setPen(like.pen());
            bandPainter.setBrush(like.brush());
            bandPainter.setBackground(like.background());
            bandPainter.setBackgroundMode(like.backgroundMode());
            // The band's offset is in device pixels but the painter moves in logical units, hence
            // the division. With the rectangle at x 10, left 66 and ratio 2, the shift is -43, and
            // x 43 falls on the band's first pixel.
            bandPainter.translate(-QPointF(rect.topLeft()) - QPointF(left, top) / ratio);
            bandPainter.setBrushOrigin(like.brushOrigin());
            // Called once per band, so `draw` must paint the same thing on every call.
            draw(bandPainter);
        }
    }
    return layer;
}

void drawInBands(QPainter& painter, const QRegion& region, const QPoint& topLeft,
                 const QImage& picture)
{
    const qreal ratio = picture.devicePixelRatio();
    const QRect area(topLeft, (QSizeF(picture.size()) / ratio).toSize());
    for (const QRect& part : region& area) {
        const int rows = int(std::ceil(part.height() * ratio));
        const int pieces = (rows + MaxBandLength - 1) / MaxBandLength;
        for (int piece = 0; piece < pieces; ++piece) {
            // Strips are cut at whole logical units: a height of 100 at ratio 2 is 200 rows, so 3
            // strips with edges at 0, 33, 66 and 100.
            const int top = part.top() + part.height() * piece / pieces;
            const int bottom = part.top() + part.height() * (piece + 1) / pieces;
            const QRect target(part.left(), top, part.width(), bottom - top);
            const QRectF source(QPointF(target.topLeft() - topLeft) * ratio,
                                QSizeF(target.size()) * ratio);
            painter.drawImage(QRectF(target), picture, source);
        }
    }
}

QString lookKey(const QPalette& palette, const QFont& font)
{
    QString key = font.key();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QBrush& brush = palette.brush(group, QPalette::ColorRole(role));
            // A gradient or texture is not described by its colour alone, so two different looks
            // could otherwise share a key.
            if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush)
                return {};
            key += QLatin1Char(' ') + QString::number(brush.style()) + QLatin1Char(':') +
                   QString::number(brush.color().rgba64(), 16);
        }
    return key;
}

bool styleAnimates(const QWidget& widget)
{
    // Looks at direct children only; a paused or stopped animation does not count.
    for (const QObject* child : widget.children())
        if (const auto* animation = qobject_cast<const QAbstractAnimation*>(child);
            animation && animation->state() == QAbstractAnimation::Running)
            return true;
    return false;
}

} // namespace ui
