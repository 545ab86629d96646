/*
 * Checks how a window gets its stored position and size back, from registry values to the final
 * rectangle. Most tests fill a fake registry under one key, build a small window, call the
 * placement code with a made-up screen layout and density, and compare the window's rectangle and
 * contents. The whole restore comes first, including its failures, then its scaling and monitor
 * steps separately, and last the rounding arithmetic. One test goes through the system's own
 * registry and real screen instead, with a helper that stores the values and removes them again.
 * The windows are widgets, so a Qt application object must exist before the tests run.
 */
#include "ui/main/WindowRestore.h"

#include "core/Errors.h"
#include "platform/RegistryError.h"
#include "platform/fake/FakeRegistry.h"
#include "ui/components/TDBLineEdit.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>

namespace ui {
// Printed by the failures of the tables below.
void PrintTo(const WindowRect& v, std::ostream* os)
{
    *os << "(" << v.Left << ", " << v.Top << ", " << v.Width << " x " << v.Height << ")";
}
} // namespace ui

namespace {

using platform::RegistryRoot;
using ui::ScreenLayout;
using ui::WindowRect;

constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
const std::string Root = "\\Software\\Qor\\T2017\\";
// The restore is handed Root while the tests store their values here, so this must remain Root
// followed by NewWindowInfo. If they drift apart, the tests see the defaults instead of the stored
// values.
const std::string Sleutel = "\\Software\\Qor\\T2017\\NewWindowInfo";

// One 1920 x 1080 monitor with the task bar (40 pixels) at the bottom.
ScreenLayout eenMonitor()
{
    return ScreenLayout{{QRect(0, 0, 1920, 1080)}, 0, QRect(0, 0, 1920, 1040)};
}

// A second monitor of 1280 x 1024 to the left of the primary one.
ScreenLayout tweeLinks()
{
    // The second monitor covers x from -1280 up to 0. A window 800 wide at Left -1000 ends at -200
    // and so lies wholly on it, which makes a negative Left valid in this layout.
    return ScreenLayout{
        {QRect(0, 0, 1920, 1080), QRect(-1280, 0, 1280, 1024)}, 0, QRect(0, 0, 1920, 1040)};
}

// A window like the main window: a panel holding a value control, and a
// toolbar of fixed height in a layout, whose places and fonts the scaling
// changes.
struct TestVenster
{
    // Declared first because the initialisers of the child widgets use it as parent. It also owns
    // them: they are deleted with the form, so the raw pointers below need no cleanup.
    QWidget form;
    QWidget* balk;
    QWidget* paneel;
    QWidget* waarde;

    TestVenster()
        : balk(new QWidget(&form)), paneel(new QWidget(&form)), waarde(new QWidget(paneel))
    {
        auto* layout = new QVBoxLayout(&form);
        layout->setContentsMargins(4, 0, 4, 0);
        layout->setSpacing(0);
        layout->addWidget(balk);
        // A fixed height sets the minimum and the maximum together, so scaling has to change both
        // for the toolbar to grow or shrink.
        balk->setFixedHeight(43);
        paneel->setMinimumSize(20, 20);
        layout->addWidget(paneel, 1);
        form.setGeometry(10, 20, 300, 200);
        // This control stands in no layout, so its geometry is exactly what was set or scaled. The
        // places of the toolbar and the panel are decided by the layout, which is why the tests
        // check their size limits instead.
        waarde->setGeometry(611, 106, 121, 21);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        form.setFont(font);
        QFont vet;
        vet.setBold(true);
        paneel->setFont(vet); // only bold: takes its size from the window
        QFont vast(QStringLiteral("DejaVu Sans Mono"));
        vast.setPixelSize(15);
        waarde->setFont(vast);
    }

    WindowRect maten() const { return ui::windowRectOf(form); }
};

// ---------------------------------------------------------------- the whole placement

struct PlaatsingGeval
{
    const char* naam;
    // An empty optional means the value is not written at all, so the case exercises the default
    // for a missing value.
    std::optional<std::int32_t> left, top, multiplier;
    ScreenLayout (*indeling)();
    double dpi;
    WindowRect na;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const PlaatsingGeval& g, std::ostream* os)
{
    *os << g.naam;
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
    if (g.multiplier)
        registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "FormScaleMultiplier",
                            *g.multiplier);
    TestVenster venster;
    // A density of 96 leaves sizes as they are; 120 multiplies them by 120 / 96 = 1.25.
    ui::HerstelVensterPositie(&venster.form, Root, registry, g.indeling(), g.dpi);
    EXPECT_EQ(venster.maten(), g.na);
    // Expected to be 0 even after the setInteger calls above, so the count concerns the restore
    // itself: it must read the registry without storing anything back.
    EXPECT_EQ(registry.writes(), 0);
}

// The base size is 800 x 560. A window past an edge is put 2 pixels inside it: OnderDeTakenbalk
// gets Top 1040 - 560 - 2 = 478. AlleStappenSamen shows the order: 150 % gives 1200 x 840, density
// 120 makes that 1500 x 1050, and only then is the height cut to 1040 and Left set to 1920 - 1500
// - 2 = 418. Limiting before the density step would let the window grow past the work area again.
// A window exactly at 0, 0 is not moved.
INSTANTIATE_TEST_SUITE_P(
    Gevallen, HerstelVensterPositieTabel,
    testing::Values(
        PlaatsingGeval{"GeenSleutel", {}, {}, {}, eenMonitor, 96, {0, 0, 800, 560}},
        PlaatsingGeval{"OpgeslagenPlaats", 300, 200, {}, eenMonitor, 96, {300, 200, 800, 560}},
        PlaatsingGeval{
            "Dpi120GeeftDuizendBijZevenhonderd", {}, {}, 100, eenMonitor, 120, {0, 0, 1000, 700}},
        PlaatsingGeval{"Vermenigvuldiger150", {}, {}, 150, eenMonitor, 96, {0, 0, 1200, 840}},
        PlaatsingGeval{"Vermenigvuldiger5TeltAls100", {}, {}, 5, eenMonitor, 96, {0, 0, 800, 560}},
        PlaatsingGeval{
            "LeftMin3000OpDeEnigeMonitor", -3000, 100, {}, eenMonitor, 96, {2, 100, 800, 560}},
        PlaatsingGeval{"OnderDeTakenbalk", 100, 700, {}, eenMonitor, 96, {100, 478, 800, 560}},
        PlaatsingGeval{"HogerDanHetWerkgebied", 100, 50, 200, eenMonitor, 96, {100, 2, 1600, 1040}},
        PlaatsingGeval{"OpDeLinkerMonitor", -1000, 100, {}, tweeLinks, 96, {-1000, 100, 800, 560}},
        PlaatsingGeval{"AlleStappenSamen", 1500, 900, 150, eenMonitor, 120, {418, 2, 1500, 1040}}),
    [](const testing::TestParamInfo<PlaatsingGeval>& info) {
        // The name becomes part of the test's name, so it must be unique in the table and hold
        // only letters, digits and underscores.
        return std::string(info.param.naam);
    });

TEST(HerstelVensterPositie, SchaaltDeInhoudMetDeVermenigvuldiger)
{
    platform::fake::FakeRegistry registry;
    registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "FormScaleMultiplier", 150);
    TestVenster venster;
    ui::HerstelVensterPositie(&venster.form, Root, registry, eenMonitor(), 96);
    // The contents follow the multiplier, not the growth of the window: the form goes from 300 to
    // 1200 wide, yet this control grows by 1.5.
    EXPECT_EQ(venster.waarde->geometry(), QRect(917, 159, 181, 32));
    EXPECT_EQ(venster.waarde->font().pixelSize(), 23);
    EXPECT_EQ(venster.form.font().pixelSize(), 20);
}

struct LeesfoutGeval
{
    const char* gegeven;
};

void PrintTo(const LeesfoutGeval& g, std::ostream* os)
{
    *os << g.gegeven;
}

class HerstelVensterPositieLeesfout : public testing::TestWithParam<LeesfoutGeval>
{
};

// "Left" or "Top" stored as text: the registry layer's wrong-type message is
// raised, and the window keeps the values it had.
TEST_P(HerstelVensterPositieLeesfout, GeeftDeFoutEnLaatHetVensterStaan)
{
    platform::fake::FakeRegistry registry;
    registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "Left", 300);
    registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "Top", 200);
    // Replaces one of the two integers just stored, so the other is still valid and the error can
    // come from this value alone. The text is a number, but it must not be converted.
    registry.setString(RegistryRoot::CurrentUser, Sleutel, GetParam().gegeven, "120");
    TestVenster venster;
    const WindowRect voor = venster.maten();
    try {
        ui::HerstelVensterPositie(&venster.form, Root, registry, eenMonitor(), 96);
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        // The expected text comes from the same factory as the registry layer's error, so the test
        // also requires the message for the right value name.
        EXPECT_EQ(std::string(e.what()),
                  platform::RegistryError::wrongType(GetParam().gegeven).what());
    }
    // Neither the rectangle nor the contents may have changed, also when Left was fine and Top
    // fails. Both values must therefore be read before the window is touched.
    EXPECT_EQ(venster.maten(), voor);
    EXPECT_EQ(venster.waarde->geometry(), QRect(611, 106, 121, 21));
}

INSTANTIATE_TEST_SUITE_P(Gevallen, HerstelVensterPositieLeesfout,
                         testing::Values(LeesfoutGeval{"Left"}, LeesfoutGeval{"Top"}),
                         [](const testing::TestParamInfo<LeesfoutGeval>& info) {
                             return std::string(info.param.gegeven);
                         });

TEST(HerstelVensterPositie, EenOnleesbareSleutelGeeftDeTekstVanHetRegister)
{
    platform::fake::FakeRegistry registry;
    registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "Left", 300);
    // Unlike a missing key, which gives the default placement, a key that exists but cannot be
    // opened has to raise an error.
    registry.makeUnreadable(RegistryRoot::CurrentUser, Sleutel);
    TestVenster venster;
    try {
        ui::HerstelVensterPositie(&venster.form, Root, registry, eenMonitor(), 96);
        FAIL() << "no error";
    } catch (const core::Exception& e) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The rest of the key's path is left unchecked.
        EXPECT_EQ(std::string(e.what()).rfind("In het Windows Register is het niet gelukt om een "
                                              "sleutel te openen voor lezen.\r\nSleutel: "
                                              "HKEY_CURRENT_USER\\",
                                              0),
                  0u)
            << e.what();
    }
    EXPECT_EQ(venster.maten(), (WindowRect{10, 20, 300, 200}));
}

TEST(HerstelVensterPositie, EenOverloopLaatHetVensterStaan)
{
    platform::fake::FakeRegistry registry;
    // Left plus the width of 800 passes the 32-bit maximum. The sum must raise an error rather
    // than wrap to a negative number, and it must do so before the window is changed.
    registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "Left", Max32 - 10);
    TestVenster venster;
    EXPECT_THROW(ui::HerstelVensterPositie(&venster.form, Root, registry, eenMonitor(), 96),
                 core::RangeError);
    EXPECT_EQ(venster.maten(), (WindowRect{10, 20, 300, 200}));
}

// The stored placement in the system's registry while it lives: on Windows
// the current user's key itself, on Linux the file of the current user in
// $QOR_REGISTRY.
class StoredPlacement
{
public:
    StoredPlacement(std::int32_t left, std::int32_t top, std::int32_t scale)
    {
#if defined(_WIN32)
        const wchar_t* key = L"Software\\Qor\\T2017\\NewWindowInfo";
        HKEY handle = nullptr;
        m_ok = RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                               nullptr) == ERROR_SUCCESS;
        // After a failure the && skips the remaining writes, so no value is set through a handle
        // that was not opened.
        for (const auto& [name, value] : {std::pair{L"Left", left}, std::pair{L"Top", top},
                                          std::pair{L"FormScaleMultiplier", scale}})
            m_ok = m_ok &&
                   RegSetValueExW(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                  sizeof value) == ERROR_SUCCESS;
        if (handle)
            RegCloseKey(handle);
#else
        m_ok = m_map.isValid();
        QFile bestand(QDir(m_map.path()).filePath(QStringLiteral("HKEY_CURRENT_USER.reg")));
        m_ok = m_ok && bestand.open(QIODevice::WriteOnly);
        // Registry files write a dword as eight hexadecimal digits without a sign. The cast gives
        // the two's complement, so -3000 becomes fffff448 and 100 becomes 00000064.
        const auto dword = [](std::int32_t v) {
            return QByteArray::number(static_cast<quint32>(v), 16).rightJustified(8, '0');
        };
        bestand.write("Windows Registry Editor Version 5.00\r\n\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Qor\\T2017\\NewWindowInfo]\r\n"
                      "\"Left\"=dword:" +
                      dword(left) +
                      "\r\n"
                      "\"Top\"=dword:" +
                      dword(top) +
                      "\r\n"
                      "\"FormScaleMultiplier\"=dword:" +
                      dword(scale) + "\r\n");
        bestand.close();
        // Kept so that the destructor can put it back; other tests in the process share the
        // environment.
        m_eerder = qgetenv("QOR_REGISTRY");
        qputenv("QOR_REGISTRY", m_map.path().toLocal8Bit());
#endif
    }
    ~StoredPlacement()
    {
#if defined(_WIN32)
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Qor\\T2017\\NewWindowInfo");
#else
        // A null array means the variable did not exist, which differs from one that was set but
        // empty, so it is removed rather than set to nothing.
        if (m_eerder.isNull())
            qunsetenv("QOR_REGISTRY");
        else
            qputenv("QOR_REGISTRY", m_eerder);
#endif
    }
    // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor, so
    // the test asks for the result here.
    bool ok() const
    {
        return m_ok;
    }

private:
    bool m_ok = false;
#if !defined(_WIN32)
    // Removed with its contents when this member is destroyed, after the destructor's body has
    // pointed the environment elsewhere.
    QTemporaryDir m_map;
    QByteArray m_eerder;
#endif
};

// What the main window calls: the system's registry and the screens Qt
// reports (here the one offscreen screen). The same stored values give the
// same rectangles on Windows and on Linux.
TEST(HerstelVensterPositie, MetHetRegisterEnDeSchermenVanHetSysteem)
{
    TestVenster venster;
    {
        // The inner block takes the stored values away again before the expectations run, also
        // when an assertion leaves the test early.
        StoredPlacement opgeslagen(-3000, 100, 50);
        ASSERT_TRUE(opgeslagen.ok());
        ui::HerstelVensterPositie(&venster.form, Root);
    }
    // Left -3000 lies left of the screen; 50 % of 800 x 560; the screen's
    // own density.
    const QScreen* scherm = QGuiApplication::primaryScreen();
    // The expected Left of 2 is counted from the screen's left edge, so it holds only when the
    // screen starts at 0, 0.
    ASSERT_EQ(scherm->geometry().topLeft(), QPoint(0, 0));
    WindowRect verwacht =
        ui::SchaalNaarDPI(WindowRect{2, 100, 400, 280}, scherm->logicalDotsPerInch());
    EXPECT_EQ(venster.maten(), verwacht);
    // Half of the original geometry whatever the screen's density is, since the density step
    // changes the window's size and not its contents.
    EXPECT_EQ(venster.waarde->geometry(), QRect(306, 53, 60, 11));
}

// ---------------------------------------------------------------- the steps on their own

TEST(SchaalFormulier, SchaaltVensterEnInhoudEnHoudtLinksBoven)
{
    platform::fake::FakeRegistry registry;
    registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "FormScaleMultiplier", 150);
    TestVenster venster;
    ui::SchaalFormulier(&venster.form, Root, registry);

    EXPECT_EQ(venster.maten(), (WindowRect{10, 20, 450, 300}));
    // 611 * 1.5 = 916.5 rounds up; the right edge 732 becomes 1098, the
    // bottom edge 127 becomes 190.5 and so 191.
    EXPECT_EQ(venster.waarde->geometry(), QRect(917, 159, 181, 32));
    EXPECT_EQ(venster.form.font().pixelSize(), 20); // 19.5
    // The panel's font sets only bold and inherits 13 pixels from the window. Scaling the window's
    // font already gives 20; scaling the inherited size once more would give 30.
    EXPECT_EQ(venster.paneel->font().pixelSize(), 20);
    EXPECT_TRUE(venster.paneel->font().bold());
    EXPECT_EQ(venster.waarde->font().pixelSize(), 23); // 22.5
    EXPECT_EQ(venster.balk->minimumHeight(), 65);      // 64.5
    EXPECT_EQ(venster.balk->maximumHeight(), 65);
    EXPECT_EQ(venster.paneel->minimumSize(), QSize(30, 30));
    EXPECT_EQ(venster.form.layout()->contentsMargins(), QMargins(6, 0, 6, 0));
}

// The sum line's distances are pixels that the scaling leaves alone: the
// edit moves and grows, the line stays 5 pixels below it and one pixel high.
TEST(SchaalFormulier, DeSomlijnHoudtHaarAfstanden)
{
    platform::fake::FakeRegistry registry;
    registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "FormScaleMultiplier", 150);
    QWidget form;
    form.resize(784, 502);
    auto* paneel = new QFrame(&form);
    paneel->setGeometry(4, 43, 776, 388);
    QPalette p = paneel->palette();
    p.setColor(QPalette::Window, QColor(0, 106, 157));
    paneel->setPalette(p);
    paneel->setAutoFillBackground(true);
    auto* edit = new ui::TDBLineEdit(paneel);
    edit->setGeometry(611, 106, 121, 21);
    edit->setLineAfstand(5);
    edit->setLineDikte(0);
    edit->setLineColor(QColor(255, 255, 0));

    ui::SchaalFormulier(&form, Root, registry);
    // The line is drawn outside the edit, on the panel: the edit ends at 159 + 32 = 191, and 5
    // pixels further is row 196. That is why the panel is grabbed and not the edit.
    ASSERT_EQ(edit->geometry(), QRect(917, 159, 181, 32));
    const QImage beeld = paneel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb geel = qRgb(255, 255, 0);
    const QRgb blauw = qRgb(0, 106, 157);
    // Thickness 0 still gives a line of one row, as the blue pixels in rows 195 and 197 show. The
    // coordinates count image pixels and so assume a device pixel ratio of 1.
    for (int x = 919; x <= 1103; ++x)
        ASSERT_EQ(beeld.pixel(x, 196), geel) << "x = " << x;
    EXPECT_EQ(beeld.pixel(918, 196), blauw);
    EXPECT_EQ(beeld.pixel(1104, 196), blauw);
    EXPECT_EQ(beeld.pixel(1000, 195), blauw);
    EXPECT_EQ(beeld.pixel(1000, 197), blauw);
}

TEST(SchaalFormulier, VerkleinenVerkleintGrenzenEnLettertypen)
{
    platform::fake::FakeRegistry registry;
    registry.setInteger(RegistryRoot::CurrentUser, Sleutel, "FormScaleMultiplier", 50);
    TestVenster venster;
    ui::SchaalFormulier(&venster.form, Root, registry);
    EXPECT_EQ(venster.maten(), (WindowRect{10, 20, 150, 100}));
    EXPECT_EQ(venster.balk->maximumHeight(), 22); // 21.5
    EXPECT_EQ(venster.waarde->font().pixelSize(), 8);
    // Edges are scaled, not sizes: left 305.5 becomes 306 and right 732 becomes 366, leaving a
    // width of 60, where half of 121 would round to 61.
    EXPECT_EQ(venster.waarde->geometry(), QRect(306, 53, 60, 11));
}

TEST(SchaalFormulier, EenOnleesbareVermenigvuldigerTeltAls100)
{
    platform::fake::FakeRegistry registry;
    // A multiplier of the wrong type falls back to 100, whereas Left or Top stored as text raises
    // an error.
    registry.setString(RegistryRoot::CurrentUser, Sleutel, "FormScaleMultiplier", "150");
    TestVenster venster;
    ui::SchaalFormulier(&venster.form, Root, registry);
    EXPECT_EQ(venster.maten(), (WindowRect{10, 20, 300, 200}));
    EXPECT_EQ(venster.waarde->geometry(), QRect(611, 106, 121, 21));
    EXPECT_EQ(venster.waarde->font().pixelSize(), 15);
}

TEST(SchaalNaarDPI, ZetAlleenDeMatenVanHetVenster)
{
    TestVenster venster;
    ui::setWindowRect(venster.form, WindowRect{5, 6, 800, 560});
    ui::SchaalNaarDPI(&venster.form, 120);
    EXPECT_EQ(venster.maten(), (WindowRect{5, 6, 1000, 700}));
    EXPECT_EQ(venster.waarde->geometry(), QRect(611, 106, 121, 21));
    EXPECT_EQ(venster.waarde->font().pixelSize(), 15);
}

TEST(HoudOpMonitor, VerplaatstEnVerkortHetVenster)
{
    TestVenster venster;
    ui::setWindowRect(venster.form, WindowRect{-3000, 50, 800, 1200});
    ui::HoudOpMonitor(&venster.form, eenMonitor());
    // The height of 1200 is cut to the work area's 1040 and Top goes to 2, while the width stays
    // as it was.
    EXPECT_EQ(venster.maten(), (WindowRect{2, 2, 800, 1040}));
}

TEST(Placement, ZonderVensterEenFoutInPlaatsVanEenCrash)
{
    platform::fake::FakeRegistry registry;
    // Each entry point must check for a null window itself and raise an error that can be caught.
    EXPECT_THROW(ui::HoudOpMonitor(nullptr, eenMonitor()), core::AssertionFailed);
    EXPECT_THROW(ui::SchaalNaarDPI(nullptr, 120), core::AssertionFailed);
    EXPECT_THROW(ui::SchaalFormulier(nullptr, Root, registry), core::AssertionFailed);
    EXPECT_THROW(ui::HerstelVensterPositie(nullptr, Root, registry, eenMonitor(), 96),
                 core::AssertionFailed);
}

// ---------------------------------------------------------------- mulDiv

struct MulDivGeval
{
    std::int32_t a, b, c, uitkomst;
};

void PrintTo(const MulDivGeval& g, std::ostream* os)
{
    *os << g.a << " * " << g.b << " / " << g.c;
}

class MulDivTabel : public testing::TestWithParam<MulDivGeval>
{
};

TEST_P(MulDivTabel, RondtHelftenVanNulAf)
{
    const MulDivGeval& g = GetParam();
    EXPECT_EQ(ui::mulDiv(g.a, g.b, g.c), g.uitkomst);
}

// Halves round away from zero, whichever operand is negative: -7.5 becomes -8. 13 * 90 / 100 =
// 11.7 gives 12, where truncation would give 11. In the last case the product does not fit in 32
// bits but the result does, so the product needs a wider type.
INSTANTIATE_TEST_SUITE_P(
    Gevallen, MulDivTabel,
    testing::Values(MulDivGeval{800, 150, 100, 1200}, MulDivGeval{611, 150, 100, 917},
                    MulDivGeval{-5, 150, 100, -8}, MulDivGeval{5, 150, -100, -8},
                    MulDivGeval{13, 90, 100, 12}, MulDivGeval{Max32, 100, 100, Max32}));

TEST(MulDiv, OverloopEnDelenDoorNulGevenEenFout)
{
    // Here the result itself, twice the maximum, does not fit. Division by zero raises the same
    // error type.
    EXPECT_THROW(ui::mulDiv(Max32, 200, 100), core::RangeError);
    EXPECT_THROW(ui::mulDiv(1, 1, 0), core::RangeError);
}

} // namespace
