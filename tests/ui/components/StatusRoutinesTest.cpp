/*
 * Checks the routines that fill a status bar and colour a toolbar, mostly by rendering the widget
 * into an image and comparing pixels. The expected image usually starts as a copy of the rendered
 * one, with the text painted over it by the test, so that only the panel under test can differ.
 * Status bar drawing goes through a panel handler that runs during painting and reads the current
 * declarant code at that moment, so those tests set the state first and render afterwards. Ink
 * counts accompany several of the comparisons, because two equally blank images would also match.
 */
#include "ui/components/StatusRoutines.h"

#include "Rendering.h"
#include "core/Errors.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/components/GradientToolBar.h"
#include "ui/components/Guard.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using ui::DataSetState;
using ui::TAdvStatusBar;
using Style = TAdvStatusBar::PanelStyle;

namespace {

// --- StatusTekst -----------------------------------------------------------

struct StateCase
{
    DataSetState state;
    const char* text; // null: panel 0 keeps its text
};

// Runs once per state; the parameter carries the state together with the text it must give.
class StatusTekstTest : public testing::TestWithParam<StateCase>
{
};

TEST_P(StatusTekstTest, WritesTheStateTextIntoPanelZeroOrLeavesIt)
{
    const StateCase c = GetParam();
    TAdvStatusBar bar;
    bar.addPanel(100);
    bar.addPanel(200, Style::OwnerDraw);
    // Text put there beforehand tells a panel that was left alone from one that was cleared: for a
    // state without a text, "eerder" must still be there.
    bar.setPanelText(0, QStringLiteral("eerder"));
    ui::StatusTekst(bar, c.state);
    EXPECT_EQ(bar.panelText(0), c.text ? QString::fromUtf8(c.text) : QStringLiteral("eerder"));
    EXPECT_EQ(bar.panelText(1), QString());
    // The lookup must agree with the panel: a state that leaves the panel alone gives nullopt, not
    // an empty string.
    EXPECT_EQ(ui::statusTextFor(c.state),
              c.text ? std::optional<QString>(QString::fromUtf8(c.text)) : std::nullopt);
}

// Inactive and SetKey share one text, and the last seven states have none. A new state needs its
// own line here, since nothing in the test walks through the enum.
INSTANTIATE_TEST_SUITE_P(
    AlleToestanden, StatusTekstTest,
    testing::Values(
        StateCase{DataSetState::Inactive, "Niet Actief"},
        StateCase{DataSetState::Browse, "Bladeren"}, StateCase{DataSetState::Edit, "Wijzigen"},
        StateCase{DataSetState::Insert, "Invoegen"}, StateCase{DataSetState::SetKey, "Niet Actief"},
        StateCase{DataSetState::CalcFields, "Calc"}, StateCase{DataSetState::Filter, nullptr},
        StateCase{DataSetState::NewValue, nullptr}, StateCase{DataSetState::OldValue, nullptr},
        StateCase{DataSetState::CurValue, nullptr}, StateCase{DataSetState::BlockRead, nullptr},
        StateCase{DataSetState::InternalCalc, nullptr}, StateCase{DataSetState::Opening, nullptr}),
    [](const testing::TestParamInfo<StateCase>& info) {
        // The name comes from the enum's number, for instance "state0" for a value of 0. Test
        // names must be unique, so no two cases may have the same state.
        return "state" + std::to_string(int(info.param.state));
    });

TEST(StatusTekst, PanelZeroShowsTheTextOnTheScreen)
{
    TAdvStatusBar bar;
    bar.setFont(testui::dejaVu());
    bar.resize(800, 21);
    for (int w : {100, 200, 100, 50})
        bar.addPanel(w);
    ui::StatusTekst(bar, DataSetState::Edit);
    const QImage image = testui::render(bar);

    // The same text drawn by the test where a text panel puts it.
    QImage expected = image.copy();
    const QRect panel = bar.panelRect(0);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // comparison reads it.
        QPainter p(&expected);
        p.fillRect(panel, bar.palette().color(QPalette::Button));
        p.setFont(bar.font());
        p.setPen(bar.palette().color(QPalette::WindowText));
        // A text panel starts its text 2 pixels in from the left and centres it vertically, unlike
        // the handler-drawn panels, whose text starts at the top-left corner.
        p.drawText(panel.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Wijzigen"));
    }
    EXPECT_TRUE(testui::sameArea(image, expected, panel));
    EXPECT_GT(testui::inkIn(image, panel, bar.palette().color(QPalette::Button)), 30);
}

// --- Panels 1 to 3 ----------------------------------------------------------

void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << "state " << int(c.state) << " -> " << (c.text ? c.text : "(unchanged)");
}

// A status bar with four panels and a progress bar, wired to one of the two draw handlers. The
// handler and its reader hold a pointer to this object, so it must stay where it was built: moving
// it would leave them pointing at the old place.
struct Bars
{
    std::unique_ptr<TAdvStatusBar> bar = std::make_unique<TAdvStatusBar>();
    // Owned by the status bar as its Qt parent, so it goes when `bar` is destroyed and must not be
    // deleted separately.
    QProgressBar* progress = nullptr;
    // Read through `this` each time a panel is painted, so a test can change it between two
    // renders without setting the handler again.
    int aangever = 1;
    // Number of fields asked for since construction; a test uses it to show that a code without a
    // name reads nothing.
    int reads = 0;

    // Picks the page to imitate. With true, panel 1 is 200 wide and panel 2 starts as a text
    // panel; with false, panel 1 is 230 wide and panel 2 is owner-drawn from the start. Panel 3
    // therefore starts at 400 or at 430.
    explicit Bars(bool entryPage = true)
    {
        bar->setFont(testui::dejaVu());
        bar->resize(800, 21);
        bar->addPanel(100);
        bar->addPanel(entryPage ? 200 : 230, Style::OwnerDraw);
        bar->addPanel(100, entryPage ? Style::Text : Style::OwnerDraw);
        bar->addPanel(50, Style::OwnerDraw);
        progress = new QProgressBar(bar.get());
        // A starting place that differs from where panel 3 would put it, so both a move and the
        // absence of one can be seen.
        progress->setGeometry(424, 8, 150, 9);
        const ui::FieldReader lees = [this](const QString& veld) {
            ++reads;
            if (veld == QLatin1String("CORRESP_NAAM"))
                return QStringLiteral("J. Jansen");
            if (veld == QLatin1String("P_NAAM"))
                return QStringLiteral("M. de Vries-Öztürk");
            // An unexpected field name comes back with a question mark in front, so asking for the
            // wrong field shows up as a difference in pixels.
            return QStringLiteral("?") + veld;
        };
        if (entryPage)
            bar->setDrawPanelHandler([this, lees](TAdvStatusBar& b, int panel, const QRect& r) {
                ui::StatusBar_OntvDrawPanel(b, panel, r, *progress, aangever, lees);
            });
        else
            bar->setDrawPanelHandler([this, lees](TAdvStatusBar& b, int panel, const QRect& r) {
                ui::StatusBar_OverzichtDrawPanel(b, panel, r, *progress, aangever, lees);
            });
    }

    // What a panel looks like with `text` written in black at its top-left
    // corner on the bar's face.
    QImage withText(const QImage& image, int panel, const QString& text) const
    {
        QImage expected = image.copy();
        const QRect r = bar->panelRect(panel);
        QPainter p(&expected);
        p.fillRect(r, bar->palette().color(QPalette::Button));
        // The clip cuts a long text at the panel's edge, while the 2000 by 200 rectangle below
        // keeps the width of the panel from affecting the layout.
        p.setClipRect(r);
        p.setFont(bar->font());
        p.setPen(Qt::black);
        p.drawText(QRect(r.topLeft(), QSize(2000, 200)), Qt::AlignLeft | Qt::AlignTop, text);
        return expected;
    }
};

// The name and the role both start with a space, which is part of what must be drawn. Empty
// strings mean that both panels stay blank.
struct DeclarantCase
{
    int aangever;
    const char* naam; // panel 1
    const char* rol;  // panel 2
};

void PrintTo(const DeclarantCase& c, std::ostream* os)
{
    *os << "aangever " << c.aangever;
}

// The bool goes to the constructor of Bars and so chooses which page's handler draws the panels.
class DrawPanelTest : public testing::TestWithParam<std::tuple<DeclarantCase, bool>>
{
};

TEST_P(DrawPanelTest, PanelsOneAndTwoShowNameAndRoleInBlack)
{
    const auto [c, entryPage] = GetParam();
    Bars bars(entryPage);
    bars.aangever = c.aangever;
    // As the grid does: the column name written into panel 1 is not shown.
    bars.bar->setPanelText(1, QStringLiteral("OMSCHRIJVING"));
    // Panel 2 gets a text that must not appear either. On the entry page this matters most,
    // because that panel starts in the Text style.
    bars.bar->setPanelText(2, QStringLiteral("ontwerptekst"));
    const QImage image = testui::render(*bars.bar);

    // Checked after the render: on the entry page panel 2 began as Text, so it must have become
    // owner-drawn along the way.
    EXPECT_EQ(bars.bar->panelStyle(1), Style::OwnerDraw);
    EXPECT_EQ(bars.bar->panelStyle(2), Style::OwnerDraw);
    const QString naam = QString::fromUtf8(c.naam);
    const QString rol = QString::fromUtf8(c.rol);
    EXPECT_TRUE(testui::sameArea(image, bars.withText(image, 1, naam), bars.bar->panelRect(1)));
    EXPECT_TRUE(testui::sameArea(image, bars.withText(image, 2, rol), bars.bar->panelRect(2)));
    const QColor face = bars.bar->palette().color(QPalette::Button);
    // Codes 3 and 0 name nobody: both panels must be free of ink, and the reader must not have
    // been called at all.
    if (naam.isEmpty()) {
        EXPECT_EQ(testui::inkIn(image, bars.bar->panelRect(1), face), 0);
        EXPECT_EQ(testui::inkIn(image, bars.bar->panelRect(2), face), 0);
        EXPECT_EQ(bars.reads, 0);
    } else {
        // The text's ink is black and stands in the panel.
        EXPECT_GT(testui::inkIn(image, bars.bar->panelRect(1), face), 40);
        EXPECT_GT(testui::inkIn(image, bars.bar->panelRect(2), face), 40);
        // Without its first character the name would start one space width further left, so this
        // comparison has to fail.
        EXPECT_FALSE(
            testui::sameArea(image, bars.withText(image, 1, naam.mid(1)), bars.bar->panelRect(1)))
            << "the leading space must show";
    }
}

// Four codes times two pages gives eight tests, with names such as "aangever1_Ontv" and
// "aangever3_Overzicht".
INSTANTIATE_TEST_SUITE_P(
    Aangevers, DrawPanelTest,
    testing::Combine(testing::Values(DeclarantCase{1, " J. Jansen", " Bel.plichtige"},
                                     DeclarantCase{2, " M. de Vries-Öztürk", " Partner"},
                                     DeclarantCase{3, "", ""}, DeclarantCase{0, "", ""}),
                     testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<DeclarantCase, bool>>& info) {
        return "aangever" + std::to_string(std::get<0>(info.param).aangever) +
               (std::get<1>(info.param) ? "_Ontv" : "_Overzicht");
    });

TEST(DrawPanel, TextsOfTheRoles)
{
    EXPECT_EQ(ui::roleText(1), QStringLiteral(" Bel.plichtige"));
    EXPECT_EQ(ui::roleText(2), QStringLiteral(" Partner"));
    EXPECT_EQ(ui::roleText(-1), QString());
    // This reader returns the name of the field it is asked for, so the results below show which
    // field belongs to which code.
    const ui::FieldReader lees = [](const QString& veld) { return veld; };
    EXPECT_EQ(ui::nameText(1, lees), QStringLiteral(" CORRESP_NAAM"));
    EXPECT_EQ(ui::nameText(2, lees), QStringLiteral(" P_NAAM"));
    // 12 is a partner code for the toolbar, but not a declarant code here, so it gives no name.
    EXPECT_EQ(ui::nameText(12, lees), QString());
}

// Only the code changes between the two renders; no panel text or handler is set again, so the
// difference must come from reading the code while painting.
TEST(DrawPanel, AfterASwitchThePanelsShowTheNewDeclarantAtTheNextPaint)
{
    Bars bars;
    const QImage before = testui::render(*bars.bar);
    bars.aangever = 2;
    const QImage after = testui::render(*bars.bar);
    EXPECT_TRUE(testui::sameArea(after, bars.withText(after, 2, QStringLiteral(" Partner")),
                                 bars.bar->panelRect(2)));
    EXPECT_FALSE(testui::sameArea(after, before, bars.bar->panelRect(1)));
}

TEST(DrawPanel, TheProgressBarFillsPanelThree)
{
    Bars bars;
    bars.progress->setTextVisible(false);
    bars.progress->setRange(0, 4);
    // The value equals the maximum, so the bar is completely filled and the ink count at the end
    // can demand nearly the whole area.
    bars.progress->setValue(4);
    bars.bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bars.bar.get()));
    testui::render(*bars.bar);

    // Panel 3 starts after 100 + 200 + 100 pixels; inside its bevel at 401,
    // 3 pixels from the top; 16 high for a bar of 21; to the bar's end.
    EXPECT_EQ(bars.progress->geometry(), QRect(401, 3, 398, 16));
    EXPECT_EQ(bars.bar->panelStyle(3), Style::OwnerDraw);

    // Widening by 200 must widen the progress bar by the same amount at the next paint, from 398
    // to 598, while its left edge stays at 401. It ends one pixel before the right edge both
    // times: 401 + 398 = 799 and 401 + 598 = 999.
    bars.bar->resize(1000, 21);
    testui::render(*bars.bar);
    EXPECT_EQ(bars.progress->geometry(), QRect(401, 3, 598, 16));

    // On the screen the full progress bar covers the panel.
    const QImage image = testui::render(*bars.bar);
    const QColor face = bars.bar->palette().color(QPalette::Button);
    // The area lies a few pixels inside the progress bar to stay clear of its border. Of its 5900
    // pixels more than 5310, or 90 percent, must differ from the bar's face.
    EXPECT_GT(testui::inkIn(image, QRect(405, 6, 590, 10), face), 590 * 10 * 9 / 10);
}

TEST(DrawPanel, OtherPanelsLeaveTheProgressBarAlone)
{
    Bars bars;
    // The odd rectangle would be visible in the geometry at once if a panel other than 3 moved the
    // progress bar.
    ui::PlaatsVoortgangsbalk(*bars.progress, *bars.bar, 2, QRect(1, 2, 3, 4));
    ui::PlaatsVoortgangsbalk(*bars.progress, *bars.bar, 0, QRect(1, 2, 3, 4));
    EXPECT_EQ(bars.progress->geometry(), QRect(424, 8, 150, 9));
}

// Drawing a panel is only allowed while the status bar is painting; a direct call must throw
// instead of drawing nothing unnoticed.
TEST(DrawPanel, WritingOutsideThePaintingIsAnError)
{
    Bars bars;
    EXPECT_THROW(ui::TekenStatusPaneel(*bars.bar, 1, bars.bar->panelRect(1), 1,
                                       [](const QString&) { return QString(); }),
                 core::AssertionFailed);
}

// An exception raised while painting must not escape from the render. It has to reach the
// installed handler, once and with its own message.
TEST(DrawPanel, AFailureReadingTheNameGoesToTheApplicationHandler)
{
    Bars bars;
    std::vector<std::string> reported;
    const auto previous =
        ui::setExceptionHandler([&](const std::exception& e) { reported.emplace_back(e.what()); });
    // Replaces the handler that Bars installed, keeping the same drawing routine but with a reader
    // that fails.
    bars.bar->setDrawPanelHandler([&](TAdvStatusBar& b, int panel, const QRect& r) {
        ui::StatusBar_OntvDrawPanel(b, panel, r, *bars.progress, 1, [](const QString&) -> QString {
            throw core::DatabaseError("Belplichtige onleesbaar");
        });
    });
    testui::render(*bars.bar);
    // Delivers anything still posted, so that a report sent through the event queue arrives while
    // the test's handler is in place.
    QCoreApplication::sendPostedEvents();
    // Put back before the test ends, because the test's handler writes into a local vector.
    ui::setExceptionHandler(previous);
    EXPECT_EQ(reported, std::vector<std::string>{"Belplichtige onleesbaar"});
}

// --- Toolbar ------------------------------------------------------------------

struct ToolBarCase
{
    int code;
    // Serves both as the colour of the gradient's last row and as the value `color()` must return.
    QColor end;
    const char* caption;
    QColor captionColour;
};

const QColor wit(255, 255, 255);
const QColor rood(255, 0, 0);
const QColor groen(0, 191, 0);
const QColor geel(255, 255, 0);
const QColor donkerblauw(0, 106, 157);

void PrintTo(const ToolBarCase& c, std::ostream* os)
{
    *os << "code " << c.code << " \"" << c.caption << "\"";
}

class KleurToolBarTest : public testing::TestWithParam<ToolBarCase>
{
protected:
    void SetUp() override
    {
        toolBar.setFont(testui::dejaVu());
        // The expected numbers depend on this size: rows run from 0 to 42, the middle is row 21,
        // and a quarter of the height is 43 / 4 = 10.
        toolBar.resize(784, 43);
    }
    ui::GradientToolBar toolBar;
};

// Works in two passes: first without a caption, to check the gradient and keep it as a background,
// then with one, to check the text on top of it.
TEST_P(KleurToolBarTest, GradientFromWhiteToTheCodesColourWithItsCaption)
{
    const ToolBarCase c = GetParam();
    ui::KleurToolBar(toolBar, c.code, false);
    const QImage plain = testui::render(toolBar);
    EXPECT_EQ(toolBar.drawingStyle(), ui::GradientToolBar::DrawingStyle::Gradient);
    EXPECT_EQ(toolBar.color(), c.end);

    // The first row inside the edge is white, the last the end colour, and
    // the rows between run from one to the other.
    EXPECT_EQ(testui::at(plain, 100, 2), wit);
    EXPECT_EQ(testui::at(plain, 700, 2), wit);
    EXPECT_EQ(testui::at(plain, 100, 40), c.end);
    EXPECT_EQ(testui::at(plain, 700, 40), c.end);
    const QColor middle = testui::at(plain, 400, 21);
    // Halfway, each channel must be near the average of white and the end colour. For green (0,
    // 191, 0) that is 127, 223 and 127, with 8 either way for rounding and the exact place of the
    // row.
    EXPECT_NEAR(middle.red(), (255 + c.end.red()) / 2, 8);
    EXPECT_NEAR(middle.green(), (255 + c.end.green()) / 2, 8);
    EXPECT_NEAR(middle.blue(), (255 + c.end.blue()) / 2, 8);

    ui::KleurToolBar(toolBar, c.code, true);
    const QImage image = testui::render(toolBar);
    const QString caption = QString::fromUtf8(c.caption);
    EXPECT_EQ(toolBar.caption().text, caption);

    // The caption as a person sees it: 14 points, its colour, over the
    // gradient, ending one character width before the right edge, a quarter
    // of the height (10) from the top.
    QFont font = testui::dejaVu(14);
    const QFontMetrics fm(font);
    // The margin on the right is the width of the caption's own first character, so it differs
    // between captions.
    const int x = 784 - fm.horizontalAdvance(caption) - fm.horizontalAdvance(caption.left(1));
    QImage expected = plain.copy();
    {
        QPainter p(&expected);
        p.setFont(font);
        p.setPen(c.captionColour);
        p.drawText(QRect(x, 10, 2000, 200), Qt::AlignLeft | Qt::AlignTop, caption);
    }
    EXPECT_TRUE(testui::sameArea(image, expected, image.rect()));
    EXPECT_EQ(toolBar.caption().topLeft, QPoint(x, 10));

    // Its ink is there, in the caption's colour, and only there.
    const QRect box(x, 10, fm.horizontalAdvance(caption), fm.height());
    // Counts only pixels of exactly the caption's colour; smoothed letter edges blend with the
    // gradient and do not count.
    int captionPixels = 0;
    for (int py = box.top(); py <= box.bottom(); ++py)
        for (int px = box.left(); px <= box.right(); ++px)
            if (testui::at(image, px, py) == c.captionColour)
                ++captionPixels;
    EXPECT_GT(captionPixels, 40);
    // Stops 2 pixels before the caption, leaving room for a first letter that reaches slightly to
    // the left of its origin.
    EXPECT_TRUE(testui::sameArea(image, plain, QRect(0, 0, x - 2, 43)));
}

// Codes 1 to 3 give capitals and 10 to 12 the same words in mixed case, with the same colours.
// Other codes, here 0 and the smallest int, must look like code 3. That smallest value is written
// as a subtraction because 2147483648 by itself does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Codes, KleurToolBarTest,
    testing::Values(
        ToolBarCase{1, rood, "BELASTINGPLICHTIGE", wit}, ToolBarCase{2, groen, "PARTNER", wit},
        ToolBarCase{3, geel, "BELASTINGPLICHTIGE & PARTNER", donkerblauw},
        ToolBarCase{10, geel, "Belastingplichtige & Partner", donkerblauw},
        ToolBarCase{11, rood, "Belastingplichtige", wit}, ToolBarCase{12, groen, "Partner", wit},
        ToolBarCase{0, geel, "BELASTINGPLICHTIGE & PARTNER", donkerblauw},
        ToolBarCase{-2147483647 - 1, geel, "BELASTINGPLICHTIGE & PARTNER", donkerblauw}),
    [](const testing::TestParamInfo<ToolBarCase>& info) {
        const int code = info.param.code;
        // A minus sign is not allowed in a test name. All negative codes would get this same name,
        // so a second one needs a different scheme.
        return code < 0 ? "codeMin" : "code" + std::to_string(code);
    });

TEST(KleurToolBar, ANewCaptionReplacesTheOldOneAndWithoutOneNoneShows)
{
    ui::GradientToolBar toolBar;
    toolBar.setFont(testui::dejaVu());
    toolBar.resize(784, 43);
    ui::KleurToolBar(toolBar, 2, false);
    const QImage green = testui::render(toolBar);
    ui::KleurToolBar(toolBar, 1, true);
    ui::KleurToolBar(toolBar, 2, true);
    // The last call asks for no caption, so the toolbar must look exactly as it did before any
    // caption was set.
    ui::KleurToolBar(toolBar, 2, false);
    EXPECT_TRUE(toolBar.caption().text.isEmpty());
    EXPECT_TRUE(testui::sameArea(testui::render(toolBar), green, green.rect()));
}

// Uses another size than the tests above, so a position fixed for 784 by 43 would fail: the top is
// now 60 / 4 = 15.
TEST(ToolBarTekst, ThePlaceIsMeasuredOnTheToolbarAsItIsNow)
{
    ui::GradientToolBar toolBar;
    toolBar.setFont(testui::dejaVu());
    toolBar.resize(1000, 60);
    ui::ToolBarTekst(toolBar, QStringLiteral("PARTNER"), Qt::white);
    const QFontMetrics fm(testui::dejaVu(14));
    EXPECT_EQ(toolBar.caption().topLeft,
              QPoint(1000 - fm.horizontalAdvance(QStringLiteral("PARTNER")) -
                         fm.horizontalAdvance(QStringLiteral("P")),
                     15));
    EXPECT_EQ(toolBar.caption().font.pointSize(), 14);
    // Only the size is set for the caption; the family follows the toolbar's own font.
    EXPECT_EQ(toolBar.caption().font.family(), toolBar.font().family());
    EXPECT_EQ(toolBar.caption().colour, QColor(Qt::white));

    ui::ToolBarTekst(toolBar, QString(), Qt::white);
    // An empty text has no width and no first character, so nothing is subtracted and the place is
    // the right edge itself.
    EXPECT_EQ(toolBar.caption().topLeft, QPoint(1000, 15));
}

// The window's paint handler sets the toolbar's colours and caption on every
// paint; setting what is already there must not paint again, or the two
// would keep each other painting.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    // Returning false lets the event go on to the toolbar, so counting does not stop it from
    // painting.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(KleurToolBar, SettingTheSameAgainDoesNotRepaint)
{
    ui::GradientToolBar toolBar;
    toolBar.resize(784, 43);
    PaintCounter counter;
    toolBar.installEventFilter(&counter);
    toolBar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolBar));
    ui::KleurToolBar(toolBar, 1, true);
    // Repaints are queued, so the events are handled before the count is read; otherwise a late
    // paint would be charged to the next step.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const int paints = counter.paints;
    EXPECT_GT(paints, 0);
    ui::KleurToolBar(toolBar, 1, true);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, paints);
    // A different code must paint again, which shows that the unchanged count above was not due to
    // a counter that had stopped seeing paints.
    ui::KleurToolBar(toolBar, 2, true);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, paints);
}

} // namespace
