// The module's fonts: one family, the designed face where the machine has
// it, else the DejaVu face of the same kind (the tests see only DejaVu).
#include "ui/components/Fonts.h"

#include <QFontInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Face
{
    const char* ontwerp;
    int pixels;
    bool vet;
    const char* family; // what the font names, and the machine then shows
};

void PrintTo(const Face& f, std::ostream* os)
{
    *os << f.ontwerp;
}

class Fonts : public ::testing::TestWithParam<Face>
{
};

TEST_P(Fonts, NamesOneFamilyTheMachineHas)
{
    const Face& f = GetParam();
    const QFont font = ui::designedFont(QString::fromLatin1(f.ontwerp), f.pixels, f.vet);
    EXPECT_EQ(font.families(), QStringList{QString::fromLatin1(f.family)});
    EXPECT_EQ(font.pixelSize(), f.pixels);
    EXPECT_EQ(font.bold(), f.vet);
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(f.family));
}

INSTANTIATE_TEST_SUITE_P(Faces, Fonts,
                         ::testing::Values(Face{"MS Sans Serif", 13, false, "DejaVu Sans"},
                                           Face{"Tahoma", 11, true, "DejaVu Sans"},
                                           Face{"Courier New", 15, true, "DejaVu Sans Mono"},
                                           // A designed face the machine has is kept.
                                           Face{"DejaVu Serif", 12, false, "DejaVu Serif"}),
                         [](const ::testing::TestParamInfo<Face>& info) {
                             QString name = QString::fromLatin1(info.param.ontwerp);
                             name.remove(QLatin1Char(' '));
                             return name.toStdString();
                         });

TEST(LettertypeAanwezig, AsksTheFontDatabaseWithoutCase)
{
    EXPECT_TRUE(ui::hasFontFamily(QStringLiteral("DejaVu Sans")));
    EXPECT_TRUE(ui::hasFontFamily(QStringLiteral("dejavu sans")));
    EXPECT_FALSE(ui::hasFontFamily(QStringLiteral("MS Sans Serif")));
}

} // namespace
