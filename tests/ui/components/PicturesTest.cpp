/*
 * Checks the program's pictures both as raw file bytes and as decoded pixels. readResource
 * registers the pictures and returns a file's bytes, from which u16 and u32 read little-endian
 * header fields at fixed offsets. The arrow icon has tests of its own. The toolbar bitmaps share
 * one parameterised test, which also compares each file, pixel by pixel, with the picture that
 * ui::toolBarPicture makes of it.
 */
#include "ui/components/Pictures.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Registration comes first because a resource path can be opened only once its resource is
// registered. A file that cannot be opened is reported and gives an empty array, so callers assert
// the size before they read at an offset.
QByteArray readResource(const QString& path)
{
    ui::registerPictures();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The caller must have checked that four bytes follow `offset`. The offset need not be a multiple
// of four: several header fields are not aligned, such as the one at 22.
quint32 u32(const QByteArray& data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}
quint16 u16(const QByteArray& data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

TEST(Pijl, IsACompleteIconFileOf318Bytes)
{
    const QByteArray data = readResource(QString::fromLatin1(ui::ArrowResource));
    ASSERT_EQ(data.size(), 318);
    // Icon directory: type 1, one image of 16 x 16 in 16 colours, 4 bits.
    EXPECT_EQ(u16(data, 0), 0);
    EXPECT_EQ(u16(data, 2), 1);
    EXPECT_EQ(u16(data, 4), 1);
    EXPECT_EQ(quint8(data[6]), 16);
    EXPECT_EQ(quint8(data[7]), 16);
    EXPECT_EQ(quint8(data[8]), 16);
    EXPECT_EQ(u16(data, 12), 4);
    // 296 bytes are the header (40), 16 palette entries of 4 bytes (64), 16 rows of 8 bytes for
    // the colours (128) and 16 rows of 4 bytes for the mask (64). They start at 22, after the
    // 6-byte directory and its one 16-byte entry, and 22 + 296 is the 318 of the whole file.
    EXPECT_EQ(u32(data, 14), 296u);
    EXPECT_EQ(u32(data, 18), 22u);
    // The image: a bitmap header of 40 bytes, twice the height for the mask.
    EXPECT_EQ(u32(data, 22), 40u);
    EXPECT_EQ(u32(data, 26), 16u);
    EXPECT_EQ(u32(data, 30), 32u);
    EXPECT_EQ(u16(data, 36), 4);
}

TEST(Pijl, ShowsAYellowTrianglePointingRightOnBlack)
{
    ui::registerPictures();
    QImageReader reader(QString::fromLatin1(ui::ArrowResource), "ico");
    EXPECT_EQ(reader.imageCount(), 1);
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    // Converting a null image gives a null image, so a failed read is still caught here, after the
    // conversion.
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    ASSERT_EQ(image.size(), QSize(16, 16));

    // qRgb sets alpha to 255, so comparing with these two colours also checks that a pixel is
    // opaque.
    const QRgb yellow = qRgb(255, 255, 0);
    const QRgb black = qRgb(0, 0, 0);
    // Inside the triangle: yellow, wide at the left, narrowing to the tip.
    for (QPoint p : {QPoint(4, 2), QPoint(4, 13), QPoint(6, 8), QPoint(10, 7), QPoint(12, 8)})
        EXPECT_EQ(image.pixel(p), yellow) << p.x() << "," << p.y();
    // Around it: black and opaque.
    for (QPoint p : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15), QPoint(2, 8),
                     QPoint(12, 3), QPoint(12, 12), QPoint(15, 8), QPoint(8, 0)})
        EXPECT_EQ(image.pixel(p), black) << p.x() << "," << p.y();
    int yellowPixels = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb c = image.pixel(x, y);
            // No third colour is allowed, so a blended edge or a transparent pixel fails as well.
            EXPECT_TRUE(c == yellow || c == black) << x << "," << y;
            yellowPixels += c == yellow;
        }
    EXPECT_GT(yellowPixels, 60);
    // Pointing right: more yellow in the left half than in the right half.
    int left = 0, right = 0;
    // Columns 0 to 7 count as left and 8 to 15 as right; a mirrored arrow would turn the
    // comparison round.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            (x < 8 ? left : right) += image.pixel(x, y) == yellow;
    EXPECT_GT(left, right);
}

TEST(Pijl, ServesAsTheApplicationIcon)
{
    const QIcon icon = ui::applicationIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    // The same two points as in the test of the file: one inside the triangle, one in the corner.
    EXPECT_EQ(image.pixel(6, 8), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
}

struct PictureCase
{
    const char* name;
    ui::ToolBarPicture plaatje;
    QSize size;
    int bitsPerPixel;
    int paletteSize; // colours in the file's palette; 0 for none
    QPoint probe;    // a pixel of the drawing
    QRgb probeColour;
};

void PrintTo(const PictureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ToolBarPlaatjeTest : public testing::TestWithParam<PictureCase>
{
};

TEST_P(ToolBarPlaatjeTest, IsABitmapOfTheGivenFormatWithATransparentBackground)
{
    const PictureCase c = GetParam();
    const QByteArray data = readResource(ui::toolBarPicturePath(c.plaatje));
    // The file header (14 bytes) and the bitmap header (40) make 54; the last field read below
    // ends at byte 50.
    ASSERT_GT(data.size(), 54);
    EXPECT_EQ(data.left(2), QByteArray("BM"));
    EXPECT_EQ(int(u32(data, 18)), c.size.width());
    EXPECT_EQ(int(u32(data, 22)), c.size.height());
    EXPECT_EQ(u16(data, 28), c.bitsPerPixel);
    // This counts the colours the file declares, which can be fewer than its depth allows: the
    // calculator has 8 bits per pixel but 16 colours.
    EXPECT_EQ(int(u32(data, 46)), c.paletteSize);

    const QImage file = QImage::fromData(data, "BMP");
    ASSERT_EQ(file.size(), c.size);
    EXPECT_EQ(file.pixel(c.probe), c.probeColour);

    const QImage shown =
        ui::toolBarPicture(c.plaatje).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), c.size);
    // The bottom left pixel sets the background colour. Each pixel of that colour must become
    // transparent, also inside the drawing, and each other pixel must stay fully opaque.
    const QRgb background = file.pixel(0, c.size.height() - 1);
    int transparent = 0;
    for (int y = 0; y < c.size.height(); ++y)
        for (int x = 0; x < c.size.width(); ++x) {
            const bool isBackground = file.pixel(x, y) == background;
            EXPECT_EQ(qAlpha(shown.pixel(x, y)), isBackground ? 0 : 255) << x << "," << y;
            transparent += isBackground;
        }
    EXPECT_EQ(qAlpha(shown.pixel(0, c.size.height() - 1)), 0);
    EXPECT_EQ(shown.pixel(c.probe), c.probeColour);
    // A picture, not an empty square.
    EXPECT_GT(c.size.width() * c.size.height() - transparent, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Knoppen, ToolBarPlaatjeTest,
    testing::Values(PictureCase{"Euro", ui::ToolBarPicture::Euro, QSize(44, 32), 8, 256,
                                QPoint(12, 16), qRgb(0, 0, 200)},
                    PictureCase{"Prullenbak", ui::ToolBarPicture::Bin, QSize(32, 32), 24, 0,
                                QPoint(7, 12), qRgb(150, 150, 150)},
                    PictureCase{"Rekenmachine", ui::ToolBarPicture::Calculator, QSize(32, 32), 8,
                                16, QPoint(12, 7), qRgb(255, 255, 0)},
                    PictureCase{"Man", ui::ToolBarPicture::Man, QSize(32, 32), 8, 256,
                                QPoint(16, 5), qRgb(70, 45, 20)},
                    PictureCase{"Vrouw", ui::ToolBarPicture::Woman, QSize(32, 32), 8, 256,
                                QPoint(16, 4), qRgb(250, 215, 70)}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST(ToolBarPicture, TheCalculatorHasACyanBody)
{
    const QImage file(ui::toolBarPicturePath(ui::ToolBarPicture::Calculator));
    EXPECT_EQ(file.pixel(8, 20), qRgb(0, 255, 255));
}

} // namespace
