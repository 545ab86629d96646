/*
 * Checks that ui::kleurVanWaarde turns a stored colour number into the matching QColor, where the
 * low byte holds red, the middle byte green and the high byte blue. The named constants and one
 * literal number form the cases, and a single parameterised test compares each with its three
 * expected channels.
 */
#include "ui/components/Kleuren.h"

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

class KleurenTest : public testing::TestWithParam<KleurCase>
{
};

TEST_P(KleurenTest, StoredNumberHoldsBlueInTheHighByte)
{
    const KleurCase c = GetParam();
    // 0x9D6A00 splits into blue 0x9D (157), green 0x6A (106) and red 0x00, so the expected colour
    // is (0, 106, 157).
    EXPECT_EQ(ui::kleurVanWaarde(c.stored), QColor(c.r, c.g, c.b));
}

INSTANTIATE_TEST_SUITE_P(
    Kleuren, KleurenTest,
    testing::Values(KleurCase{"Belastingplichtige", ui::KleurBelastingplichtige, 255, 0, 0},
                    KleurCase{"Partner", ui::KleurPartner, 0, 191, 0},
                    KleurCase{"Achtergrond", ui::KleurAchtergrond, 0, 106, 157},
                    KleurCase{"Geel", ui::KleurGeel, 255, 255, 0},
                    KleurCase{"Wit", ui::KleurWit, 255, 255, 255},
                    KleurCase{"Zwart", ui::KleurZwart, 0, 0, 0},
                    KleurCase{"Rood", ui::KleurRood, 255, 0, 0},
                    KleurCase{"Hex9D6A00", 0x9D6A00, 0, 106, 157}),
    [](const testing::TestParamInfo<KleurCase>& info) { return std::string(info.param.name); });

} // namespace
