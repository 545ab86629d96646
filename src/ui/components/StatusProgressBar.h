// The progress bar on a status bar's last panel. The panel's drawing
// stretches it over the panel (some 300 pixels wide on the entry page), and
// at that width Qt's raster engine hands its lines to its thread pool each
// time it paints, at every step of a recomputation too: it is painted in
// bands instead (see BandedPainting.h), looking as the style draws it.
//
// Banded, the style draws the bar once for each band. A recomputation shows
// the same few values again and again, so the bar keeps the last pictures
// the style drew with what they were drawn for (the values, the size, the
// state, the palette, the font, the style) and shows a kept one again when
// all of that is the same; a bar the style animates (a busy bar, say) is
// drawn afresh at every paint.
#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QStyle>

class QStyleOptionProgressBar;

namespace ui {

class StatusProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit StatusProgressBar(QWidget* parent = nullptr);

    // How many pictures the bars keep, and keep now.
    static constexpr int KeptPictures = 8;
    static int keptPictures();
    // Whether the last paint showed a kept picture (for tests).
    bool paintedKeptPicture() const { return m_paintedKept; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the style's picture of the bar is drawn from.
    struct Look
    {
        QSize size;
        qreal ratio = 1;
        QPointer<QStyle> style; // null once the style is gone: then no look is the same
        QString styleName;
        QString paletteAndFont; // lookKey
        QStyle::State state;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int minimum = 0;
        int maximum = 0;
        int progress = 0;
        QString text;
        Qt::Alignment textAlignment;
        bool textVisible = false;
        bool invertedAppearance = false;
        bool bottomToTop = false;
        bool operator==(const Look& other) const
        {
            return style && style == other.style && styleName == other.styleName &&
                   size == other.size && ratio == other.ratio &&
                   paletteAndFont == other.paletteAndFont && state == other.state &&
                   direction == other.direction && minimum == other.minimum &&
                   maximum == other.maximum && progress == other.progress && text == other.text &&
                   textAlignment == other.textAlignment && textVisible == other.textVisible &&
                   invertedAppearance == other.invertedAppearance &&
                   bottomToTop == other.bottomToTop;
        }
    };
    struct Picture
    {
        Look look;
        QImage image;
    };

    Look lookOf(const QStyleOptionProgressBar& option, qreal ratio) const;
    static QList<Picture>& kept(); // the most recent first

    bool m_paintedKept = false;
};

} // namespace ui
