/*
 * Checks how a window gets its place and size, from single calculations up to real widgets. Tables
 * of cases feed one parameterised test per function: keeping a rectangle on its monitor, scaling
 * it for the screen's DPI, and the whole placement, which reads its start values from a fake
 * registry kept in memory. Plain tests cover the edges: no monitors, results beyond 32 bits, a
 * registry that fails. The last group scales live Qt widgets and compares geometry, fonts and size
 * limits afterwards. The screen layouts below are shared constants, so a changed number there
 * shifts the expected values of many cases.
 */
#include "ui/components/WindowGeometry.h"

#include "core/Errors.h"
#include "platform/fake/FakeRegistry.h"
#include "ui/components/GeneralRoutines.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

using ui::ScreenLayout;
using ui::WindowRect;

namespace {

// Starting 100 below this limit, adding a width of 800 or a height of 560 no longer fits in 32
// bits.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// One monitor of 1920 x 1080 with a task bar of 40 at the bottom.
const ScreenLayout enkel{{QRect(0, 0, 1920, 1080)}, 0, QRect(0, 0, 1920, 1040)};
// The same with the task bar at the top.
const ScreenLayout balkBoven{{QRect(0, 0, 1920, 1080)}, 0, QRect(0, 40, 1920, 1040)};
// A second monitor to the right of the primary one.
const ScreenLayout rechts{
    {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}, 0, QRect(0, 0, 1920, 1040)};
// A second monitor to the left of the primary one.
const ScreenLayout links{
    {QRect(-1280, 0, 1280, 1024), QRect(0, 0, 1920, 1080)}, 1, QRect(0, 0, 1920, 1040)};
// Three in a row, the primary one in the middle.
const ScreenLayout drie{
    {QRect(-1280, 0, 1280, 1024), QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)},
    1,
    QRect(0, 0, 1920, 1040)};

// One row of the placement table; both rectangles are written as left, top, width, height.
struct PlaatsCase
{
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    ScreenLayout scherm;
    WindowRect in;
    WindowRect uit;
};

// GoogleTest finds this through the type's namespace when it prints a parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const PlaatsCase& c, std::ostream* os)
{
    *os << c.name;
}

// Empty, as the parameter is all the state there is. It needs a name other than that of the plain
// HoudOpMonitor tests below, because GoogleTest refuses one suite with two fixture classes.
class HoudOpMonitorTest : public testing::TestWithParam<PlaatsCase>
{
};

// Vertically the limit is the work area on the primary screen and the monitor's own height
// elsewhere: belowTheTaskBar gives 1040 - 560 - 2 = 478, belowTheSecondMonitor 1024 - 560 - 2 =
// 462. A window that is too tall is also cut, from 1200 to 1040, and its top goes to 2 unless it
// already stood on the area's top.
TEST_P(HoudOpMonitorTest, KeepsTheWindowOnItsMonitor)
{
    const PlaatsCase c = GetParam();
    const WindowRect v = ui::HoudOpMonitor(c.in, c.scherm);
    // Compared field by field, so that a failure tells which of the four is wrong.
    EXPECT_EQ(v.Left, c.uit.Left);
    EXPECT_EQ(v.Top, c.uit.Top);
    EXPECT_EQ(v.Width, c.uit.Width);
    EXPECT_EQ(v.Height, c.uit.Height);
}

// A window pushed back ends 2 pixels from the edge it crossed. In pastTheRightEnd 1500 + 800 =
// 2300 passes 1920, so the left becomes 1920 - 800 - 2 = 1118. With the second monitor on the
// right the limit is both widths together, 3200 - 800 - 2 = 2398, which is why acrossTwoMonitors
// may stay where it is. Touching an edge is not crossing it: 480 + 560 = 1040 is left alone.
INSTANTIATE_TEST_SUITE_P(
    Indelingen, HoudOpMonitorTest,
    testing::Values(
        PlaatsCase{"startPlaceStays", enkel, {0, 0, 800, 560}, {0, 0, 800, 560}},
        PlaatsCase{"leftOfTheOnlyMonitor", enkel, {-3000, 0, 800, 560}, {2, 0, 800, 560}},
        PlaatsCase{"belowTheTaskBar", enkel, {100, 600, 800, 560}, {100, 478, 800, 560}},
        PlaatsCase{"bottomOnTheTaskBarEdge", enkel, {100, 480, 800, 560}, {100, 480, 800, 560}},
        PlaatsCase{"tallerThanTheArea", enkel, {100, 100, 800, 1200}, {100, 2, 800, 1040}},
        PlaatsCase{"tallerWithTopOnTheAreaTop", enkel, {100, 0, 800, 1200}, {100, 0, 800, 1040}},
        PlaatsCase{"tallerAboveTheArea", enkel, {100, -50, 800, 1200}, {100, 2, 800, 1040}},
        PlaatsCase{"aboveATaskBarAtTheTop", balkBoven, {0, 0, 800, 560}, {0, 42, 800, 560}},
        PlaatsCase{"pastTheRightEnd", enkel, {1500, 0, 800, 560}, {1118, 0, 800, 560}},
        PlaatsCase{"pastTheRightEndOfTwo", rechts, {3000, 100, 800, 560}, {2398, 100, 800, 560}},
        PlaatsCase{"acrossTwoMonitors", rechts, {1500, 100, 800, 560}, {1500, 100, 800, 560}},
        PlaatsCase{"belowTheSecondMonitor", rechts, {2000, 900, 800, 560}, {2000, 462, 800, 560}},
        PlaatsCase{"onTheLeftMonitor", links, {-1000, 100, 800, 560}, {-1000, 100, 800, 560}},
        PlaatsCase{"leftOfTheLeftMonitor", links, {-1500, 100, 800, 560}, {-1278, 100, 800, 560}},
        PlaatsCase{
            "pastThePrimaryWithOneLeft", links, {1500, 100, 800, 560}, {1118, 100, 800, 560}},
        PlaatsCase{"belowTheLeftMonitor", links, {-1000, 900, 800, 560}, {-1000, 462, 800, 560}},
        // The placement compares with the monitor's width, not its right edge: a
        // window on the right-hand monitor lands on the primary one.
        PlaatsCase{
            "rightMonitorComparedByWidth", drie, {2500, 100, 800, 560}, {478, 100, 800, 560}},
        // In a gap between monitors the nearer one counts; its height (1080,
        // not 1024) limits the window, as the left edge lies beyond the
        // primary screen's width.
        PlaatsCase{"inAGapNearerTheLeft",
                   ScreenLayout{{QRect(0, 0, 1920, 1080), QRect(2000, 0, 1280, 1024)},
                                0,
                                QRect(0, 0, 1920, 1040)},
                   {1950, 2000, 800, 560},
                   {1950, 518, 800, 560}}),
    [](const testing::TestParamInfo<PlaatsCase>& info) { return std::string(info.param.name); });

// Has no expected rectangle, since each of these cases must end in an exception.
struct OverflowCase
{
    const char* name;
    ScreenLayout scherm;
    WindowRect in;
};

void PrintTo(const OverflowCase& c, std::ostream* os)
{
    *os << c.name;
}

class HoudOpMonitorOverflowTest : public testing::TestWithParam<OverflowCase>
{
};

// Only RangeError is caught here; another exception type leaves the test body and is reported by
// GoogleTest as a failure. The message is compared as well as the type.
TEST_P(HoudOpMonitorOverflowTest, RaisesInsteadOfWrapping)
{
    const OverflowCase c = GetParam();
    try {
        ui::HoudOpMonitor(c.in, c.scherm);
        FAIL() << "no error";
    } catch (const core::RangeError& e) {
        EXPECT_STREQ(e.what(), "Integer overflow");
    }
}

// The first three pass the limit by adding a size to a position. In totalWidth the window itself
// is ordinary: the first two monitors add up to 2147483647, exactly the 32-bit maximum, and the
// third, one pixel wide, takes the sum over it.
INSTANTIATE_TEST_SUITE_P(
    Grenzen, HoudOpMonitorOverflowTest,
    testing::Values(OverflowCase{"leftPlusWidth", enkel, {kMax - 100, 0, 800, 560}},
                    OverflowCase{"leftPlusWidthNotAllRight", links, {kMax - 100, 0, 800, 560}},
                    OverflowCase{"topPlusHeight", enkel, {0, kMax - 100, 800, 560}},
                    OverflowCase{"totalWidth",
                                 ScreenLayout{{QRect(0, 0, 2000000000, 1000),
                                               QRect(2000000000, 0, 147483647, 1000),
                                               QRect(0, 1000, 1, 1000)},
                                              0,
                                              QRect(0, 0, 1000, 1000)},
                                 {0, 0, 800, 560}}),
    [](const testing::TestParamInfo<OverflowCase>& info) { return std::string(info.param.name); });

// An empty layout has no nearest monitor to choose, and is told apart from overflow by its own
// exception type.
TEST(HoudOpMonitor, WithoutMonitorsIsAnError)
{
    EXPECT_THROW(ui::HoudOpMonitor({0, 0, 800, 560}, ScreenLayout{}), core::AssertionFailed);
}

// The left monitor covers x from -1280 to -1 and the primary one 0 to 1919, so 0 and 1920 are each
// the first column of the next monitor. A point outside all of them, such as y = -100000, still
// gets the index of the closest.
TEST(HoudOpMonitor, NearestMonitor)
{
    EXPECT_EQ(ui::nearestMonitor(drie, -5, 10), 0);
    EXPECT_EQ(ui::nearestMonitor(drie, 0, 10), 1);
    EXPECT_EQ(ui::nearestMonitor(drie, 1919, 1079), 1);
    EXPECT_EQ(ui::nearestMonitor(drie, 1920, 10), 2);
    EXPECT_EQ(ui::nearestMonitor(drie, 100000, 10), 2);
    EXPECT_EQ(ui::nearestMonitor(drie, 100, -100000), 1);
    // The distance from here down to y = 0 is 2147483648, one more than a 32-bit integer holds, so
    // the comparison of distances must not wrap.
    EXPECT_EQ(ui::nearestMonitor(drie, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::min()),
              0);
}

struct DpiCase
{
    const char* name;
    double dpi;
    WindowRect in;
    WindowRect uit;
};

void PrintTo(const DpiCase& c, std::ostream* os)
{
    *os << c.name;
}

class SchaalNaarDPITest : public testing::TestWithParam<DpiCase>
{
};

// The position has to come back as it went in; only the size follows the DPI.
TEST_P(SchaalNaarDPITest, ScalesWidthAndHeightOnly)
{
    const DpiCase c = GetParam();
    const WindowRect v = ui::SchaalNaarDPI(c.in, c.dpi);
    EXPECT_EQ(v.Left, c.uit.Left);
    EXPECT_EQ(v.Top, c.uit.Top);
    EXPECT_EQ(v.Width, c.uit.Width);
    EXPECT_EQ(v.Height, c.uit.Height);
}

// The factor is the DPI divided by 96: at 120 it is 1.25, so 800 x 560 becomes 1000 x 700. At
// 120.5 the products are about 1004.17 and 702.92, which round to 1004 and 703.
INSTANTIATE_TEST_SUITE_P(
    Dichtheden, SchaalNaarDPITest,
    testing::Values(DpiCase{"designed96", 96, {5, 6, 800, 560}, {5, 6, 800, 560}},
                    DpiCase{"dpi120", 120, {5, 6, 800, 560}, {5, 6, 1000, 700}},
                    DpiCase{"dpi144", 144, {0, 0, 800, 560}, {0, 0, 1200, 840}},
                    DpiCase{"dpi72", 72, {0, 0, 800, 560}, {0, 0, 600, 420}},
                    // 4 x 1.125 = 4.5 and 20 x 1.125 = 22.5 go down to even,
                    // 12 x 1.125 = 13.5 up to even.
                    DpiCase{"halvesToEvenDown", 108, {0, 0, 4, 20}, {0, 0, 4, 22}},
                    DpiCase{"halvesToEvenUp", 108, {0, 0, 12, 20}, {0, 0, 14, 22}},
                    // 100 / 96 in single precision lies just below 1.0416667:
                    // 36 and 84 give just under 37.5 and 87.5, not the halves
                    // exact arithmetic would round to 38 and 88.
                    DpiCase{"singlePrecisionFactor", 100, {0, 0, 36, 84}, {0, 0, 37, 87}},
                    DpiCase{"fractionalDpi", 120.5, {0, 0, 800, 560}, {0, 0, 1004, 703}}),
    [](const testing::TestParamInfo<DpiCase>& info) { return std::string(info.param.name); });

// Twice 96 doubles the width to 4000000000, beyond a signed 32-bit integer.
TEST(SchaalNaarDPI, AResultBeyond32BitsIsAnError)
{
    EXPECT_THROW(ui::SchaalNaarDPI({0, 0, 2000000000, 10}, 192), core::RangeError);
}

// Ten is the lowest percentage taken as it stands; zero and negative values fall under the same
// rule as 5 and 9. No upper limit applies up to the 1000 tried here.
TEST(SchaalVermenigvuldiger, BelowTenCountsAsHundred)
{
    EXPECT_EQ(ui::scaleMultiplier(5), 100);
    EXPECT_EQ(ui::scaleMultiplier(9), 100);
    EXPECT_EQ(ui::scaleMultiplier(0), 100);
    EXPECT_EQ(ui::scaleMultiplier(-150), 100);
    EXPECT_EQ(ui::scaleMultiplier(10), 10);
    EXPECT_EQ(ui::scaleMultiplier(150), 150);
    EXPECT_EQ(ui::scaleMultiplier(1000), 1000);
}

// The numbers are those of Qt's offscreen platform, so this test depends on running under it and
// not on a real desktop.
TEST(ScreenLayout, TheOffscreenScreenAsQtReportsIt)
{
    const ScreenLayout scherm = ui::currentScreenLayout();
    ASSERT_EQ(scherm.monitors.size(), 1);
    EXPECT_EQ(scherm.monitors[0], QRect(0, 0, 800, 800));
    EXPECT_EQ(scherm.primary, 0);
    EXPECT_EQ(scherm.workArea, QRect(0, 0, 800, 800));
    EXPECT_EQ(ui::primaryDpi(), 96.0);
    // The whole placement of a fresh window on it.
    const WindowRect v = ui::HoudOpMonitor(ui::SchaalNaarDPI({0, 0, 800, 560}, 96), scherm);
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(v, (WindowRect{0, 0, 800, 560}));
}

} // namespace

// --- The whole placement, with a registry of our own -------------------------

namespace {

using platform::RegistryRoot;
using platform::fake::FakeRegistry;

// Two things share a name here: ui::RegistryRoot is the text of a path, while the RegistryRoot
// brought in above selects the part of the registry to look in.
const std::string root(ui::RegistryRoot);
// Joined without a separator, so the root text has to bring its own. It must stay below root, as
// constants in one file are initialised from top to bottom.
const std::string key = root + "NewWindowInfo";

struct HerstelCase
{
    const char* name;
    // Value names with what is stored under them. The variant keeps number and text apart, because
    // a value of the wrong type is a case of its own.
    std::map<std::string, std::variant<std::int32_t, std::string>> stored;
    double dpi;
    WindowRect uit;
    int multiplier;
};

void PrintTo(const HerstelCase& c, std::ostream* os)
{
    *os << c.name;
}

class BerekenVensterPositieTest : public testing::TestWithParam<HerstelCase>
{
};

// The registry is filled before the call, since the placement reads from it while it runs. A name
// left out of the map stays absent, which makes the placement use its default.
TEST_P(BerekenVensterPositieTest, PlacesAFreshWindow)
{
    const HerstelCase c = GetParam();
    FakeRegistry registry;
    for (const auto& [naam, value] : c.stored) {
        // The alternative held by the variant decides whether the value is stored as a number or
        // as text.
        if (const auto* n = std::get_if<std::int32_t>(&value))
            registry.setInteger(RegistryRoot::CurrentUser, key, naam, *n);
        else
            registry.setString(RegistryRoot::CurrentUser, key, naam, std::get<std::string>(value));
    }
    const ui::Placement p = ui::computeWindowPosition(root, registry, enkel, c.dpi);
    EXPECT_EQ(p.windowRect, c.uit);
    EXPECT_EQ(p.multiplier, c.multiplier);
}

using V = std::variant<std::int32_t, std::string>;

// The multiplier is a percentage on top of the DPI scaling: 150 makes 1200 x 840 of 800 x 560, and
// 10, the lowest accepted, makes 80 x 56. Keeping the window on the monitor comes after scaling,
// so the 333 case is judged by its enlarged size: 1920 - 2664 - 2 = -746. A multiplier stored as
// text is not an error but counts as 100.
INSTANTIATE_TEST_SUITE_P(
    Registerwaarden, BerekenVensterPositieTest,
    testing::Values(
        HerstelCase{"nothingStored", {}, 96, {0, 0, 800, 560}, 100},
        HerstelCase{
            "storedPosition", {{"Left", V(300)}, {"Top", V(200)}}, 96, {300, 200, 800, 560}, 100},
        HerstelCase{"dpi120", {}, 120, {0, 0, 1000, 700}, 100},
        HerstelCase{
            "multiplier5CountsAs100", {{"FormScaleMultiplier", V(5)}}, 96, {0, 0, 800, 560}, 100},
        HerstelCase{"multiplier150", {{"FormScaleMultiplier", V(150)}}, 96, {0, 0, 1200, 840}, 150},
        HerstelCase{"multiplierAsTextCountsAs100",
                    {{"FormScaleMultiplier", V(std::string("x"))}},
                    96,
                    {0, 0, 800, 560},
                    100},
        HerstelCase{"multiplier10", {{"FormScaleMultiplier", V(10)}}, 96, {0, 0, 80, 56}, 10},
        // 2664 x 1865: wider than the monitor, so pushed left past its edge;
        // with its left edge off the primary screen the monitor's own height
        // (not the work area's) limits it. The width is never limited.
        HerstelCase{"widerThanTheMonitor",
                    {{"FormScaleMultiplier", V(333)}},
                    96,
                    {-746, 0, 2664, 1080},
                    333},
        HerstelCase{"leftMinus3000", {{"Left", V(-3000)}}, 96, {2, 0, 800, 560}, 100},
        HerstelCase{"belowTheTaskBar", {{"Top", V(700)}}, 96, {0, 478, 800, 560}, 100}),
    [](const testing::TestParamInfo<HerstelCase>& info) { return std::string(info.param.name); });

// Unlike the multiplier, a position of the wrong type is not replaced by a default. Both values
// are wrong on purpose, so that the message shows which one was read first.
TEST(BerekenVensterPositie, LeftStoredAsTextRaisesTheRegistrysError)
{
    FakeRegistry registry;
    registry.setString(RegistryRoot::CurrentUser, key, "Left", "links");
    registry.setString(RegistryRoot::CurrentUser, key, "Top", "boven");
    try {
        ui::computeWindowPosition(root, registry, enkel, 96);
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        // The first read that fails stops the placement: Left's, not Top's.
        const std::string text = e.what();
        EXPECT_NE(text.find("Left"), std::string::npos) << text;
        EXPECT_EQ(text.find("Top"), std::string::npos) << text;
    }
}

// A registry that fails on every read: the multiplier falls back to 100,
// the position's read throws.
TEST(BerekenVensterPositie, AFailingRegistryLeavesTheMultiplierAtItsDefault)
{
    FakeRegistry registry;
    // With 150 stored, a result of 100 can only come from the failed read.
    registry.setInteger(RegistryRoot::CurrentUser, key, "FormScaleMultiplier", 150);
    registry.failWith("Register onbereikbaar");
    EXPECT_EQ(ui::readScaleMultiplier(root, registry), 100);
    EXPECT_THROW(ui::computeWindowPosition(root, registry, enkel, 96), core::Exception);
}

} // namespace

// --- Scaling a window and its contents -----------------------------------------

namespace {

// Halves go away from zero on both sides, so -31.5 becomes -32. This differs from the DPI scaling
// above, which rounds halves to even.
TEST(MulDiv, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(ui::mulDiv(21, 150, 100), 32); // 31.5
    EXPECT_EQ(ui::mulDiv(-21, 150, 100), -32);
    EXPECT_EQ(ui::mulDiv(560, 115, 100), 644);
    EXPECT_EQ(ui::mulDiv(13, 3, 4), 10); // 9.75
    // The product, 4000000000, does not fit in 32 bits though the quotient does, so only the final
    // result may be checked against the range.
    EXPECT_EQ(ui::mulDiv(2000000000, 2, 2), 2000000000);
    EXPECT_THROW(ui::mulDiv(2000000000, 3, 2), core::RangeError);
    // Division by zero raises the same error type as a result out of range.
    EXPECT_THROW(ui::mulDiv(1, 1, 0), core::RangeError);
}

// The widgets are nested two deep, since each child's geometry is relative to its parent and has
// to be scaled once, not once per level.
TEST(SchaalFormulierMet, ScalesSizesPositionsAndFontsButNotThePlace)
{
    QWidget form;
    form.setGeometry(40, 30, 800, 560);
    auto* panel = new QWidget(&form);
    panel->setGeometry(0, 64, 776, 400);
    auto* value = new QLabel(QStringLiteral("1.234"), panel);
    value->setGeometry(642, 16, 90, 21);
    QFont courier(QStringLiteral("DejaVu Sans Mono"));
    courier.setPixelSize(15);
    // A font of its own, set in pixels; the label below has none and follows the form's.
    value->setFont(courier);
    auto* label = new QLabel(QStringLiteral("WAZ premies   "), panel);
    label->setGeometry(16, 76, 106, 16);
    auto* bar = new QWidget(&form);
    // Sets the minimum and maximum height together, so both must scale or the bar could not take
    // its new height.
    bar->setFixedHeight(21);
    bar->setGeometry(0, 539, 800, 21);
    // Read before scaling, as the call changes the form's font.
    const qreal formPoints = form.font().pointSizeF();

    ui::scaleFormBy(form, 150, 100);

    EXPECT_EQ(form.pos(), QPoint(40, 30));
    EXPECT_EQ(form.size(), QSize(1200, 840));
    EXPECT_EQ(panel->geometry(), QRect(0, 96, 1164, 600));
    // Right and bottom edges scale too: 732 -> 1098, 37 -> 55.5 -> 56.
    EXPECT_EQ(value->geometry(), QRect(963, 24, 135, 32));
    EXPECT_EQ(value->font().pixelSize(), 23); // 22.5
    // The right edge goes from 122 to 183 and the left from 16 to 24, leaving 159.
    EXPECT_EQ(label->geometry(), QRect(24, 114, 159, 24));
    EXPECT_DOUBLE_EQ(form.font().pointSizeF(), formPoints * 1.5);
    // Scaling the inherited font again on the child would give 2.25 times the size.
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), formPoints * 1.5); // taken over from the form
    EXPECT_EQ(bar->minimumHeight(), 32);
    EXPECT_EQ(bar->maximumHeight(), 32);
    // Qt's value for "no limit" must stay as it is and not be multiplied.
    EXPECT_EQ(bar->maximumWidth(), QWIDGETSIZE_MAX);
}

// Odd sizes and a compared font would show any rounding or needless font change.
TEST(SchaalFormulierMet, AHundredPercentChangesNothing)
{
    QWidget form;
    form.resize(800, 560);
    auto* child = new QWidget(&form);
    child->setGeometry(7, 9, 11, 13);
    const QFont before = form.font();
    ui::scaleFormBy(form, 100, 100);
    EXPECT_EQ(form.size(), QSize(800, 560));
    EXPECT_EQ(child->geometry(), QRect(7, 9, 11, 13));
    EXPECT_EQ(form.font(), before);
}

// The layout, not the scaling, decides the children's geometry here, so what must scale is the
// fixed height. The width then follows from the form's new 1200 less the layout's margins.
TEST(SchaalFormulierMet, ALaidOutWindowKeepsItsLayout)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* fixed = new QWidget;
    fixed->setFixedHeight(43);
    layout->addWidget(fixed);
    layout->addWidget(new QWidget);
    form.resize(800, 560);
    ui::scaleFormBy(form, 150, 100);
    form.show();
    // Makes the layout hand out its geometry now, before the sizes are read.
    layout->activate();
    EXPECT_EQ(form.size(), QSize(1200, 840));
    EXPECT_EQ(fixed->height(), 65); // 64.5
    EXPECT_EQ(fixed->width(),
              1200 - layout->contentsMargins().left() - layout->contentsMargins().right());
}

} // namespace
