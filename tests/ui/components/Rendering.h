// Helpers for tests that check what a widget shows on the screen.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

namespace testui {

// The widget as it is painted now, in 32-bit RGB.
inline QImage render(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor at(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// A colour as it lands in an 8-bit-per-channel image (palette colours may
// carry more precision than a pixel holds).
inline QColor onScreen(const QColor& colour)
{
    return QColor(colour.rgb());
}

// True when every pixel of `area` in `image` equals the pixel of `reference`
// at the same place.
inline bool sameArea(const QImage& image, const QImage& reference, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != reference.pixel(x, y))
                return false;
    return true;
}

// Number of pixels of `area` that differ from `colour`.
inline int inkIn(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != colour.rgb())
                ++n;
    return n;
}

// Text checks only mean something with real glyphs: missing fonts draw
// boxes, which leave ink too.
inline QFont dejaVu(int pointSize = 9)
{
    QFont font(QStringLiteral("DejaVu Sans"), pointSize);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"))
        << "the tests need fonts-dejavu-core";
    return font;
}

} // namespace testui
