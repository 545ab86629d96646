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

// The sum line's yellow, as it stands on the screen.
inline bool isGeel(const QColor& c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() < 80;
}

// The yellow pixels of an area, as a bounding box; empty when there are none.
inline QRect geelIn(const QImage& beeld, const QRect& gebied)
{
    QRect box;
    for (int y = gebied.top(); y <= gebied.bottom(); ++y)
        for (int x = gebied.left(); x <= gebied.right(); ++x)
            if (isGeel(at(beeld, x, y)))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// A "+" and not a box (which a missing glyph would leave): a bar across the
// middle row and one down the middle column, and nothing in the corners.
inline void verwachtPlusteken(const QImage& beeld, const QRect& box)
{
    ASSERT_GE(box.width(), 5);
    ASSERT_GE(box.height(), 5);
    const int midden = box.center().y();
    const int kolom = box.center().x();
    int rij = 0;
    for (int x = box.left(); x <= box.right(); ++x)
        rij += isGeel(at(beeld, x, midden)) || isGeel(at(beeld, x, midden + 1));
    int kol = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        kol += isGeel(at(beeld, kolom, y)) || isGeel(at(beeld, kolom + 1, y));
    EXPECT_GE(rij, box.width() - 1);
    EXPECT_GE(kol, box.height() - 1);
    for (const QPoint& hoek : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        EXPECT_FALSE(isGeel(at(beeld, hoek.x(), hoek.y()))) << hoek.x() << "," << hoek.y();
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
