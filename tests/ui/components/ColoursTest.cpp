/*
 * Checks that a colour stored as a number turns into the right QColor, with blue in the high byte,
 * green in the middle and red in the low byte.
 */
#include "ui/components/Colours.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct KleurCase
{
    const char* name;
    std::uint32_t stored;
    int r, g, b;
};

void PrintTo(const KleurCase& c, std::ostream* os)
{
    *os << c.name;
}

class ColoursTest : public testing::TestWithParam<KleurCase>
{
};

TEST_P(ColoursTest, StoredNumberHoldsBlueInTheHighByte)
{
    const KleurCase c = GetParam();
    EXPECT_EQ(ui::colourFromValue(c.stored), QColor(c.r, c.g, c.b));
}

// 0x9D6A00 splits into 9D = 157 blue, 6A = 106 green and 00 = 0 red. White, black and pure green
// would look the same with red and blue exchanged; the other cases would not.
INSTANTIATE_TEST_SUITE_P(
    Colours, ColoursTest,
    testing::Values(KleurCase{"Belastingplichtige", ui::KleurBelastingplichtige, 255, 0, 0},
                    KleurCase{"Partner", ui::KleurPartner, 0, 191, 0},
                    KleurCase{"Achtergrond", ui::KleurAchtergrond, 0, 106, 157},
                    KleurCase{"Geel", ui::ColourYellow, 255, 255, 0},
                    KleurCase{"Wit", ui::ColourWhite, 255, 255, 255},
                    KleurCase{"Zwart", ui::ColourBlack, 0, 0, 0},
                    KleurCase{"Rood", ui::ColourRed, 255, 0, 0},
                    KleurCase{"Hex9D6A00", 0x9D6A00, 0, 106, 157}),
    [](const testing::TestParamInfo<KleurCase>& info) { return std::string(info.param.name); });

} // namespace
