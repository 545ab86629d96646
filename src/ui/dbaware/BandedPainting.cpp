#include "ui/dbaware/BandedPainting.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace ui {

void paintInBands(QPainter& painter, const QRect& rect,
                  const std::function<void(QPainter& bandPainter)>& draw)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int width = int(std::ceil(rect.width() * ratio));
    const int height = int(std::ceil(rect.height() * ratio));
    if (width <= 0 || height <= 0)
        return;
    if (width <= MaxBandLength && height <= MaxBandLength) {
        draw(painter);
        return;
    }
    QImage layer(width, height, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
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
            QPainter bandPainter(&band);
            bandPainter.setRenderHints(painter.renderHints());
            bandPainter.setLayoutDirection(painter.layoutDirection());
            bandPainter.setFont(painter.font());
            bandPainter.setPen(painter.pen());
            bandPainter.setBrush(painter.brush());
            bandPainter.setBackground(painter.background());
            bandPainter.setBackgroundMode(painter.backgroundMode());
            bandPainter.translate(-QPointF(rect.topLeft()) - QPointF(left, top) / ratio);
            bandPainter.setBrushOrigin(painter.brushOrigin());
            draw(bandPainter);
        }
    }
    painter.drawImage(QPointF(rect.topLeft()), layer);
}

} // namespace ui
