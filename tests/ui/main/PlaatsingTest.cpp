/*
 * Checks how a window's place and size are restored, scaled and kept on a monitor. Tables of cases
 * drive the plain calculations on VensterMaten and mulDiv first; later tests run the same steps on
 * a real QWidget with children, reading settings from a fake registry and monitors from hand-built
 * layouts. A full restore takes left and top from the registry, starts from 800 x 560, scales by
 * screen density and by the stored multiplier, and then moves or shortens the result to fit.
 * Expected failures are part of the contract: overflow, wrongly typed values, an unreadable key, a
 * missing monitor and a null window must raise an error. The last tests compare the layout with
 * what Qt itself reports.
 */
#include "ui/main/Plaatsing.h"

#include "core/Errors.h"
#include "platform/RegistryError.h"
#include "platform/fake/FakeRegistry.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <ostream>

namespace ui {
// Printed by the failures of the tables below.
void PrintTo(const VensterMaten& m, std::ostream* os)
{
    *os << "(" << m.Left << ", " << m.Top << ", " << m.Width << " x " << m.Height << ")";
}
} // namespace ui

namespace {

using platform::RegistryRoot;
using ui::Monitor;
using ui::ScreenLayout;
using ui::VensterMaten;

constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
// The tests hand this to the code with its trailing backslash but store their values under
// Sleutel, so the functions have to add the last key name themselves.
const std::string Root = "\\Software\\Qor\\T2017\\";
const std::string Sleutel = "\\Software\\Qor\\T2017\\NewWindowInfo";

// One 1920 x 1080 monitor with the task bar (40 pixels) at the bottom.
ScreenLayout eenMonitor(int dotsPerInch = 96)
{
    // The first rectangle is the whole monitor, the second its work area; after the list come the
    // index of the primary monitor and the dots per inch.
    return ScreenLayout{
        {Monitor{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}}, 0, dotsPerInch};
}

// The same with the task bar at the top.
ScreenLayout takenbalkBoven()
{
    // The work area runs from y = 40 to y = 1080. It is as high as with the bar at the bottom, so
    // only the offset of the top edge differs.
    return ScreenLayout{{Monitor{QRect(0, 0, 1920, 1080), QRect(0, 40, 1920, 1040)}}, 0, 96};
}

// A second monitor of 1280 x 1024 to the right of the primary one.
ScreenLayout tweeRechts()
{
    // A left edge of exactly 1920 is still held to the primary work area vertically: top 500 with
    // height 560 becomes 1040 - 560 - 2 = 478, where the second monitor would give 1024 - 560 - 2
    // = 462.
    return ScreenLayout{{Monitor{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                         Monitor{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}},
                        0,
                        96};
}

// The second monitor to the left of the primary one (negative left edge).
ScreenLayout tweeLinks()
{
    // The primary monitor stays at index 0 although it is not the leftmost, so list order and
    // position on the desktop differ here.
    return ScreenLayout{{Monitor{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                         Monitor{QRect(-1280, 0, 1280, 1024), QRect(-1280, 0, 1280, 1024)}},
                        0,
                        96};
}

// Three monitors: left, primary, right.
ScreenLayout drie()
{
    // The primary index is 1 because the list runs from left to right. A window at left 2500 on
    // the third monitor ends at 1280 - 800 - 2 = 478, which places it on the primary one.
    return ScreenLayout{{Monitor{QRect(-1280, 0, 1280, 1024), QRect(-1280, 0, 1280, 1024)},
                         Monitor{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                         Monitor{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}},
                        1,
                        96};
}

// ---------------------------------------------------------------- HoudOpMonitor

struct MonitorGeval
{
    const char* naam;
    // A plain function pointer, so a table row names its layout and the test builds it when it
    // runs.
    ScreenLayout (*indeling)();
    VensterMaten voor;
    std::optional<VensterMaten> na; // none: the placement overflows
};

// GoogleTest finds this overload through the namespace of the type. Without it, a failure would
// show the raw bytes of the struct instead of the case name.
void PrintTo(const MonitorGeval& g, std::ostream* os)
{
    *os << g.naam;
}

class HoudOpMonitorTabel : public testing::TestWithParam<MonitorGeval>
{
};

TEST_P(HoudOpMonitorTabel, GeeftDePlaatsOpDeMonitor)
{
    const MonitorGeval& g = GetParam();
    // The function under test changes its argument in place, while the parameter is const and
    // shared, so it works on a copy.
    VensterMaten maten = g.voor;
    // An empty result means that a RangeError is expected. The early return also keeps the empty
    // optional from being dereferenced below.
    if (!g.na) {
        EXPECT_THROW(ui::houdMatenOpMonitor(maten, g.indeling()), core::RangeError);
        return;
    }
    ui::houdMatenOpMonitor(maten, g.indeling());
    EXPECT_EQ(maten, *g.na);
}

// A default argument is not part of a function's type, so eenMonitor cannot itself be stored in a
// pointer to a function without parameters. This wrapper fits the indeling field.
ScreenLayout eenMonitor96()
{
    return eenMonitor();
}

// A window that has to move ends 2 pixels inside the edge; one that just touches the edge stays.
// Right: 1500 + 800 passes 1920, so left becomes 1920 - 800 - 2 = 1118. Bottom: 700 + 560 passes
// 1040, giving 478, while 480 + 560 = 1040 is left alone. A height of 1200 is first cut to 1040;
// from top 50 the bottom rule then gives -2, which the top rule turns into 2, but from top 0 the
// window fits exactly and stays at 0. In the last two rows the sum of position and size no longer
// fits in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Gevallen, HoudOpMonitorTabel,
    testing::Values(
        MonitorGeval{"BinnenDeMonitorBlijftAlles",
                     eenMonitor96,
                     {100, 100, 800, 560},
                     VensterMaten{100, 100, 800, 560}},
        MonitorGeval{"LinksVanDeEnigeMonitor",
                     eenMonitor96,
                     {-3000, 100, 800, 560},
                     VensterMaten{2, 100, 800, 560}},
        MonitorGeval{"RechtsBuitenAlleMonitoren",
                     eenMonitor96,
                     {1500, 100, 800, 560},
                     VensterMaten{1118, 100, 800, 560}},
        MonitorGeval{"OnderDeTakenbalk",
                     eenMonitor96,
                     {100, 700, 800, 560},
                     VensterMaten{100, 478, 800, 560}},
        MonitorGeval{"OnderkantPreciesOpDeTakenbalk",
                     eenMonitor96,
                     {100, 480, 800, 560},
                     VensterMaten{100, 480, 800, 560}},
        MonitorGeval{"HogerDanHetWerkgebied",
                     eenMonitor96,
                     {100, 50, 800, 1200},
                     VensterMaten{100, 2, 800, 1040}},
        MonitorGeval{"HogerDanHetWerkgebiedBovenkantOpDeRand",
                     eenMonitor96,
                     {100, 0, 800, 1200},
                     VensterMaten{100, 0, 800, 1040}},
        MonitorGeval{"BovenHetWerkgebiedMetTakenbalkBoven",
                     takenbalkBoven,
                     {100, 10, 800, 560},
                     VensterMaten{100, 42, 800, 560}},
        MonitorGeval{"HogerDanHetWerkgebiedMetTakenbalkBoven",
                     takenbalkBoven,
                     {100, 100, 800, 1200},
                     VensterMaten{100, 42, 800, 1040}},
        MonitorGeval{"OpDeTweedeMonitorRechtsErBuiten",
                     tweeRechts,
                     {3000, 100, 800, 560},
                     VensterMaten{2398, 100, 800, 560}},
        MonitorGeval{"OpDeTweedeMonitorGeldtDieMonitor",
                     tweeRechts,
                     {2000, 900, 800, 560},
                     VensterMaten{2000, 462, 800, 560}},
        MonitorGeval{"LinksOpDeBreedteVanHetPrimaireScherm",
                     tweeRechts,
                     {1920, 500, 800, 560},
                     VensterMaten{1920, 478, 800, 560}},
        MonitorGeval{"OpDeLinkerMonitor",
                     tweeLinks,
                     {-1000, 100, 800, 560},
                     VensterMaten{-1000, 100, 800, 560}},
        MonitorGeval{"LinksVanDeLinkerMonitor",
                     tweeLinks,
                     {-3000, 100, 800, 560},
                     VensterMaten{-1278, 100, 800, 560}},
        MonitorGeval{"PrimairRechtsErBuitenMetEenMonitorLinks",
                     tweeLinks,
                     {1500, 100, 800, 560},
                     VensterMaten{1118, 100, 800, 560}},
        // With a monitor left of the primary one the right edge is compared
        // with the monitor's width, not with its right edge.
        MonitorGeval{"RechterMonitorVergelekenMetZijnBreedte",
                     drie,
                     {2500, 100, 800, 560},
                     VensterMaten{478, 100, 800, 560}},
        MonitorGeval{
            "LinksPlusBreedteLooptOver", eenMonitor96, {Max32 - 10, 100, 800, 560}, std::nullopt},
        MonitorGeval{
            "BovenPlusHoogteLooptOver", eenMonitor96, {100, Max32 - 100, 800, 560}, std::nullopt}),
    [](const testing::TestParamInfo<MonitorGeval>& info) { return std::string(info.param.naam); });

// ---------------------------------------------------------------- SchaalNaarDPI

struct DpiGeval
{
    const char* naam;
    std::int32_t dotsPerInch;
    std::int32_t breedte, hoogte;
    std::int32_t nieuweBreedte, nieuweHoogte;
};

void PrintTo(const DpiGeval& g, std::ostream* os)
{
    *os << g.naam;
}

class SchaalNaarDPITabel : public testing::TestWithParam<DpiGeval>
{
};

TEST_P(SchaalNaarDPITabel, GeeftDeMaten)
{
    const DpiGeval& g = GetParam();
    // Left and top get arbitrary values that must come back unchanged, since density affects only
    // width and height.
    VensterMaten maten{7, 9, g.breedte, g.hoogte};
    ui::schaalMatenNaarDPI(maten, g.dotsPerInch);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into separate macro arguments.
    EXPECT_EQ(maten, (VensterMaten{7, 9, g.nieuweBreedte, g.nieuweHoogte}));
}

// The factor is the density divided by 96, so 120 gives 1.25 and turns 800 x 560 into 1000 x 700.
// Densities below 96 shrink the window: 72 gives 0.75 and 600 x 420.
INSTANTIATE_TEST_SUITE_P(
    Gevallen, SchaalNaarDPITabel,
    testing::Values(DpiGeval{"Ontwerpdichtheid", 96, 800, 560, 800, 560},
                    DpiGeval{"Dpi120", 120, 800, 560, 1000, 700},
                    DpiGeval{"Dpi144", 144, 800, 560, 1200, 840},
                    DpiGeval{"Dpi72", 72, 800, 560, 600, 420},
                    // 1201.5 and 1204.5: halves go to the even neighbour.
                    DpiGeval{"HelftenNaarEven", 144, 801, 803, 1202, 1204},
                    // 100 / 96 in single precision lies just below 25 / 24: 36 and
                    // 84 give 37.4999986 and 87.4999967, where the exact factor (and
                    // double precision) gives the halves 37.5 and 87.5 and so 38 and 88.
                    DpiGeval{"FactorInEnkeleVoudigePrecisie", 100, 36, 84, 37, 87}),
    [](const testing::TestParamInfo<DpiGeval>& info) { return std::string(info.param.naam); });

// At 144 dots per inch the width would be one and a half times the largest 32-bit value. This must
// raise an error and not wrap round to a negative width.
TEST(SchaalNaarDPI, TeGrootVoor32BitsGeeftEenFout)
{
    VensterMaten maten{0, 0, Max32, 10};
    EXPECT_THROW(ui::schaalMatenNaarDPI(maten, 144), core::RangeError);
}

// ---------------------------------------------------------------- mulDiv

struct MulDivGeval
{
    std::int32_t a, b, c, uitkomst;
};

class MulDivTabel : public testing::TestWithParam<MulDivGeval>
{
};

TEST_P(MulDivTabel, RondtHelftenVanNulAf)
{
    const MulDivGeval& g = GetParam();
    EXPECT_EQ(ui::mulDiv(g.a, g.b, g.c), g.uitkomst);
}

// Halves move away from zero, unlike the density scaling above, which rounds them to even: 611 *
// 150 / 100 = 916.5 gives 917 and -7.5 gives -8, whichever operand carries the sign. The last row
// needs a product wider than 32 bits, although its quotient fits again.
INSTANTIATE_TEST_SUITE_P(
    Gevallen, MulDivTabel,
    testing::Values(MulDivGeval{800, 150, 100, 1200}, MulDivGeval{611, 150, 100, 917},
                    MulDivGeval{-5, 150, 100, -8}, MulDivGeval{5, 150, -100, -8},
                    MulDivGeval{13, 90, 100, 12}, MulDivGeval{Max32, 100, 100, Max32}));

// Here the quotient itself is too large, about twice Max32. A zero divisor raises the same error
// type, so callers have one kind of failure to handle.
TEST(MulDiv, OverloopEnDelenDoorNulGevenEenFout)
{
    EXPECT_THROW(ui::mulDiv(Max32, 200, 100), core::RangeError);
    EXPECT_THROW(ui::mulDiv(1, 1, 0), core::RangeError);
}

// ---------------------------------------------------------------- on a window

// A window like the main window: a panel with a value control whose place
// and font the scaling changes.
struct Venster
{
    // Must stay the first member: the constructor passes its address as parent to paneel, and
    // members are initialised in order of declaration. As the root of the widget tree it also
    // deletes both children, so the two raw pointers below own nothing.
    QWidget form;
    QWidget* paneel;
    QWidget* waarde;

    Venster() : paneel(new QWidget(&form)), waarde(new QWidget(paneel))
    {
        // None of the three widgets starts at the 800 x 560 that a restore sets, so a test can
        // tell a changed window from an untouched one. The odd coordinates produce halves when
        // scaled by 1.5.
        form.setGeometry(10, 20, 300, 200);
        paneel->setGeometry(4, 43, 776, 388);
        waarde->setGeometry(611, 106, 121, 21);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        form.setFont(font);
        QFont vet = font;
        vet.setBold(true);
        paneel->setFont(vet); // inherits the size from the window
        QFont courier(QStringLiteral("DejaVu Sans Mono"));
        courier.setPixelSize(15);
        waarde->setFont(courier);
    }

    VensterMaten maten() const { return ui::vensterMaten(form); }
};

struct PlaatsingGeval
{
    const char* naam;
    // An empty value is not written to the registry at all, which differs from storing 0. The case
    // without any values expects left and top 0 and a multiplier that changes nothing.
    std::optional<std::int32_t> left, top, vermenigvuldiger;
    ScreenLayout (*indeling)();
    VensterMaten na;
};

void PrintTo(const PlaatsingGeval& g, std::ostream* os)
{
    *os << g.naam;
}

ScreenLayout eenMonitor120()
{
    return eenMonitor(120);
}

class HerstelVensterPositieTabel : public testing::TestWithParam<PlaatsingGeval>
{
};

TEST_P(HerstelVensterPositieTabel, PlaatstHetVenster)
{
    const PlaatsingGeval& g = GetParam();
    platform::fake::FakeRegistry registry;
    if (g.left)
        registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "Left", *g.left);
    if (g.top)
        registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "Top", *g.top);
    if (g.vermenigvuldiger)
        registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "FormScaleMultiplier",
                            *g.vermenigvuldiger);
    Venster venster;
    ui::HerstelVensterPositie(&venster.form, Root, registry, g.indeling());
    EXPECT_EQ(venster.maten(), g.na);
    // Restoring may only read. The values stored above by the test are set-up and must not show in
    // this count.
    EXPECT_EQ(registry.writes(), 0);
}

// A multiplier of 5 counts as 100, whereas 10 is used as it is and gives 80 x 56. In the last row
// 800 x 560 grows by 1.25 and 1.5 to 1500 x 1050; the height is cut to 1040, left becomes 1920 -
// 1500 - 2 = 418 and top becomes 2. Fitting to the monitor therefore has to come after both
// scalings, because the unscaled window would have been moved to other coordinates.
INSTANTIATE_TEST_SUITE_P(
    Gevallen, HerstelVensterPositieTabel,
    testing::Values(
        PlaatsingGeval{"GeenSleutel", {}, {}, {}, eenMonitor96, {0, 0, 800, 560}},
        PlaatsingGeval{"OpgeslagenPlaats", 300, 200, {}, eenMonitor96, {300, 200, 800, 560}},
        PlaatsingGeval{
            "Dpi120GeeftDuizendBijZevenhonderd", {}, {}, 100, eenMonitor120, {0, 0, 1000, 700}},
        PlaatsingGeval{"Vermenigvuldiger150", {}, {}, 150, eenMonitor96, {0, 0, 1200, 840}},
        PlaatsingGeval{"Vermenigvuldiger5TeltAls100", {}, {}, 5, eenMonitor96, {0, 0, 800, 560}},
        PlaatsingGeval{
            "Vermenigvuldiger10GeldtOnveranderd", {}, {}, 10, eenMonitor96, {0, 0, 80, 56}},
        PlaatsingGeval{
            "LeftMin3000OpDeEnigeMonitor", -3000, 100, {}, eenMonitor96, {2, 100, 800, 560}},
        PlaatsingGeval{"OnderDeTakenbalk", 100, 700, {}, eenMonitor96, {100, 478, 800, 560}},
        PlaatsingGeval{"AlleStappenSamen", 1500, 900, 150, eenMonitor120, {418, 2, 1500, 1040}}),
    [](const testing::TestParamInfo<PlaatsingGeval>& info) {
        return std::string(info.param.naam);
    });

TEST(SchaalFormulier, SchaaltOokDeInhoudEnHoudtLinksBoven)
{
    platform::fake::FakeRegistry registry;
    registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "FormScaleMultiplier", 150);
    Venster venster;
    ui::SchaalFormulier(&venster.form, Root, registry);

    EXPECT_EQ(venster.maten(), (VensterMaten{10, 20, 450, 300}));
    // Edges are scaled and the size follows from them: top 43 gives 64.5 and so 65, bottom 431
    // gives 646.5 and so 647, leaving a height of 582. For waarde the width is 1098 - 917 = 181,
    // where scaling 121 directly would round to 182.
    EXPECT_EQ(venster.paneel->geometry(), QRect(6, 65, 1164, 582));
    // 611 * 1.5 = 916.5 rounds up; the right edge 732 becomes 1098.
    EXPECT_EQ(venster.waarde->geometry(), QRect(917, 159, 181, 32));
    EXPECT_EQ(venster.form.font().pixelSize(), 20); // 19.5
    EXPECT_EQ(venster.paneel->font().pixelSize(), 20);
    // Scaling must replace only the size of the font and leave its other properties, such as the
    // weight, as they were.
    EXPECT_TRUE(venster.paneel->font().bold());
    EXPECT_EQ(venster.waarde->font().pixelSize(), 23); // 22.5
}

// The multiplier is stored as text, so reading it as a number fails. That is tolerated and the
// form keeps its size and contents, in contrast to Left and Top, where the same mistake raises an
// error.
TEST(SchaalFormulier, EenOnleesbareVermenigvuldigerTeltAls100)
{
    platform::fake::FakeRegistry registry;
    registry.setString(RegistryRoot::CurrentUser, Sleutel, "FormScaleMultiplier", "150");
    Venster venster;
    ui::SchaalFormulier(&venster.form, Root, registry);
    EXPECT_EQ(venster.maten(), (VensterMaten{10, 20, 300, 200}));
    EXPECT_EQ(venster.waarde->geometry(), QRect(611, 106, 121, 21));
}

struct LeesfoutGeval
{
    const char* naam;
    // Name of the registry value that is stored as text; it is also the name expected in the error
    // message.
    const char* gegeven;
};

class HerstelVensterPositieLeesfout : public testing::TestWithParam<LeesfoutGeval>
{
};

// A Left or Top stored as text: the registry layer's wrong-type message is
// raised, and the window keeps the values it had when the failing read began.
TEST_P(HerstelVensterPositieLeesfout, GeeftDeFoutEnLaatHetVensterStaan)
{
    platform::fake::FakeRegistry registry;
    registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "Left", 300);
    // In the Left case this replaces the number stored just before, so it has to come second. In
    // the Top case Left stays a valid 300.
    registry.setString(RegistryRoot::CurrentUser, Sleutel, GetParam().gegeven, "120");
    Venster venster;
    const VensterMaten voor = venster.maten();
    try {
        ui::HerstelVensterPositie(&venster.form, Root, registry, eenMonitor());
        // FAIL returns from the test, so the checks after the try block run only once an error has
        // been caught.
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  platform::RegistryError::wrongType(GetParam().gegeven).what());
    }
    // Without the Left adjustment the expectation is the untouched window. With a bad Top it is
    // (300, 20, 300 x 200): values are applied one at a time, and the default size is not yet set
    // when the read fails.
    VensterMaten verwacht = voor;
    if (std::string(GetParam().gegeven) == "Top")
        verwacht.Left = 300; // Left was read and set before Top failed
    EXPECT_EQ(venster.maten(), verwacht);
}

INSTANTIATE_TEST_SUITE_P(Gevallen, HerstelVensterPositieLeesfout,
                         testing::Values(LeesfoutGeval{"Left", "Left"},
                                         LeesfoutGeval{"Top", "Top"}),
                         [](const testing::TestParamInfo<LeesfoutGeval>& info) {
                             return std::string(info.param.naam);
                         });

TEST(HerstelVensterPositie, EenOnleesbareSleutelGeeftDeTekstVanHetRegister)
{
    platform::fake::FakeRegistry registry;
    registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "Left", 300);
    // Comes after storing Left, so the key exists and holds a valid value, yet opening it fails.
    registry.makeUnreadable(RegistryRoot::CurrentUser, Sleutel);
    Venster venster;
    try {
        ui::HerstelVensterPositie(&venster.form, Root, registry, eenMonitor());
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The rest of the key path is left open and is printed when the check fails.
        EXPECT_EQ(std::string(e.what()).rfind("In het Windows Register is het niet gelukt om een "
                                              "sleutel te openen voor lezen.\r\nSleutel: "
                                              "HKEY_CURRENT_USER\\",
                                              0),
                  0u)
            << e.what();
    }
    EXPECT_EQ(venster.maten(), (VensterMaten{10, 20, 300, 200}));
}

TEST(HoudOpMonitor, VerplaatstEnVerkortHetVenster)
{
    Venster venster;
    // Left and height are both out of bounds, so one call has to move and shorten the window. Top
    // 50 becomes 2 because the shortened height of 1040 fills the work area.
    ui::zetVensterMaten(venster.form, VensterMaten{-3000, 50, 800, 1200});
    ui::HoudOpMonitor(&venster.form, eenMonitor());
    EXPECT_EQ(venster.maten(), (VensterMaten{2, 2, 800, 1040}));
}

TEST(HoudOpMonitor, EenOverloopLaatHetVensterStaan)
{
    Venster venster;
    ui::zetVensterMaten(venster.form, VensterMaten{Max32 - 10, 50, 800, 560});
    // Read back from the widget and not repeated as a literal, so the comparison holds whatever
    // the widget made of the extreme left edge.
    const VensterMaten voor = venster.maten();
    EXPECT_THROW(ui::HoudOpMonitor(&venster.form, eenMonitor()), core::RangeError);
    EXPECT_EQ(venster.maten(), voor);
}

TEST(ScreenLayout, VolgtDeSchermenVanQt)
{
    const ScreenLayout layout = ScreenLayout::current();
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The sizes have to match before the loop uses one index for both lists, and the list must not
    // be empty before primary is used as an index. Hence ASSERT, which stops the test, and not
    // EXPECT.
    ASSERT_EQ(layout.monitors.size(), screens.size());
    ASSERT_FALSE(screens.isEmpty());
    EXPECT_EQ(screens[layout.primary], QGuiApplication::primaryScreen());
    for (int i = 0; i < screens.size(); ++i) {
        EXPECT_EQ(layout.monitors[i].geometry, screens[i]->geometry());
        EXPECT_EQ(layout.monitors[i].workArea, screens[i]->availableGeometry());
    }
    // Qt gives the density as a floating-point number; the layout holds it rounded to a whole
    // number.
    EXPECT_EQ(layout.dotsPerInch, qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()));
}

TEST(ScreenLayout, ZonderMonitorenGeeftEenFoutInPlaatsVanEenCrash)
{
    Venster venster;
    // An empty layout has no primary monitor to fall back on, so the call must stop with an
    // assertion error before it indexes the list. A null window has to be refused in the same way.
    EXPECT_THROW(ui::HoudOpMonitor(&venster.form, ScreenLayout{}), core::AssertionFailed);
    EXPECT_THROW(ui::HoudOpMonitor(nullptr, eenMonitor()), core::AssertionFailed);
}

} // namespace
