// What a person sees on the module's window during a real call of the export:
// the window is grabbed inside its modal loop and checked at the places its
// layout gives, against reference renderings in the same fonts.
#include "ModuleHarness.h"

#include "../ui/components/Rendering.h"
#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "db/Table.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/components/GradientToolBar.h"
#include "ui/components/TDBLineEdit.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <ostream>

// Colours as the window shows them, in failure messages.
static void PrintTo(const QColor& colour, std::ostream* os)
{
    *os << "RGB(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ")";
}

namespace {

using namespace testsupport;
using testui::at;
using testui::render;
using ui::TAdvStatusBar;

// Pixels are compared with these colours for equality, without a tolerance.
const QColor Wit(255, 255, 255);
const QColor Rood(255, 0, 0);
const QColor Groen(0, 191, 0);
const QColor Geel(255, 255, 0);
const QColor DonkerBlauw(0, 106, 157);

// The demo declaration 1: a belastingplichtige with a fiscal partner.
const QString NaamBelastingplichtige = QStringLiteral("J. de Vries");
// Kept without the leading space that the status panels show; the tests put it in front
// themselves.
const QString NaamPartner = QStringLiteral("M. de Vries-Jansen");

// Shared by the two suites that run per engine. ResizedWindow has the width as its parameter and
// names one engine itself.
const std::vector<Engine> windowEngines{Engine::FirebirdEmbedded, Engine::MariaDB};

// A text check means something only when the text was drawn in real glyphs:
// the designed face where the machine has it, else the project's DejaVu.
void verwachtEchteLetters(const QFont& font, const QString& ontwerp)
{
    // QFontInfo tells which face was really matched, while QFont::family() would only repeat the
    // request. A failing ASSERT leaves this helper only; the caller goes on.
    const QString family = QFontInfo(font).family();
    ASSERT_TRUE(family == ontwerp || family.startsWith(QLatin1String("DejaVu")))
        << family.toStdString() << " for " << ontwerp.toStdString()
        << ": the tests need fonts-dejavu-core";
}

// What a drawn status panel shows: `text` in black at the panel's top-left
// corner, in the bar's font, on the button face.
QImage metPaneelTekst(const TAdvStatusBar& bar, const QImage& beeld, int panel, const QString& text)
{
    // Starts from the grabbed picture itself, so the expected image can differ from it only inside
    // the one panel that is redrawn.
    QImage expected = beeld.copy();
    const QRect r = bar.panelRect(panel);
    QPainter p(&expected);
    p.fillRect(r, bar.palette().color(QPalette::Button));
    // The text rectangle below is far larger than a panel, so the text is neither wrapped nor
    // shortened; this clip cuts it at the panel's edge.
    p.setClipRect(r);
    p.setFont(bar.font());
    p.setPen(Qt::black);
    p.drawText(QRect(r.topLeft(), QSize(2000, 200)), Qt::AlignLeft | Qt::AlignTop, text);
    return expected;
}

// Panel 0 of a bar as a text panel shows `text`: a bar of the same size,
// font and panels drawn by the status bar control itself.
QImage tekstPaneelReferentie(const TAdvStatusBar& bar, const QString& text)
{
    // Size, font and panel widths are copied so that panel 0 falls on the same rectangle in both
    // pictures. The other panels stay empty, which does no harm because the caller compares panel
    // 0 alone.
    TAdvStatusBar ref;
    ref.setPalette(bar.palette());
    ref.setFont(bar.font());
    ref.resize(bar.size());
    for (int panel = 0; panel < bar.panelCount(); ++panel)
        ref.addPanel(bar.panelWidth(panel), TAdvStatusBar::PanelStyle::Text);
    ref.setPanelText(0, text);
    return render(ref);
}

void verwachtPaneel0(const TAdvStatusBar& bar, const QString& text)
{
    verwachtEchteLetters(bar.font(), QStringLiteral("MS Sans Serif"));
    const QImage beeld = render(const_cast<TAdvStatusBar&>(bar));
    const QRect r = bar.panelRect(0);
    EXPECT_TRUE(testui::sameArea(beeld, tekstPaneelReferentie(bar, text), r))
        << "panel 0 of " << bar.objectName().toStdString() << " should show \""
        << text.toStdString() << "\"";
    // Two blank pictures would also be equal, so a panel with text must hold some ink, and an
    // empty one none at all.
    if (!text.isEmpty())
        EXPECT_GT(testui::inkIn(beeld, r, bar.palette().color(QPalette::Button)), 30);
    else
        EXPECT_EQ(testui::inkIn(beeld, r, bar.palette().color(QPalette::Button)), 0);
}

// Panels 1 and 2: the name with its leading space and the role.
void verwachtNaamEnRol(const TAdvStatusBar& bar, const QString& naam, const QString& rol)
{
    // Each panel is compared with a picture in which the test has drawn the expected text itself.
    // The texts are passed with their leading space, for example " Partner".
    verwachtEchteLetters(bar.font(), QStringLiteral("MS Sans Serif"));
    const QImage beeld = render(const_cast<TAdvStatusBar&>(bar));
    const QColor face = bar.palette().color(QPalette::Button);
    for (const auto& [panel, text] : {std::pair{1, naam}, std::pair{2, rol}}) {
        SCOPED_TRACE(bar.objectName().toStdString() + " panel " + std::to_string(panel));
        const QRect r = bar.panelRect(panel);
        EXPECT_TRUE(testui::sameArea(beeld, metPaneelTekst(bar, beeld, panel, text), r))
            << "should show \"" << text.toStdString() << "\"";
        if (text.isEmpty()) {
            EXPECT_EQ(testui::inkIn(beeld, r, face), 0);
        } else {
            EXPECT_GT(testui::inkIn(beeld, r, face), 30);
            // Drawn without its first character the text starts one space further left. That
            // picture must not match, which shows that the comparison notices a missing space.
            EXPECT_FALSE(testui::sameArea(beeld, metPaneelTekst(bar, beeld, panel, text.mid(1)), r))
                << "the leading space must show";
        }
    }
}

// The progress bar lies over panel 3, from its left and top to the bar's
// right end, 5 pixels less high than the bar; what shows there is the
// progress bar.
void verwachtVoortgangInPaneel3(TAdvStatusBar& bar, QProgressBar& progress)
{
    // Grabs the bar with its children and the progress bar on its own, then compares the two pixel
    // by pixel at the progress bar's position. Its page must be the current one, because
    // isVisible() is false on a hidden page.
    const QImage beeld = render(bar);
    const QRect paneel = bar.panelRect(3);
    EXPECT_EQ(progress.parentWidget(), &bar);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.geometry(),
              QRect(paneel.left(), paneel.top(), paneel.width(), bar.height() - 5));
    // right() is the last pixel inside the rectangle, hence the 1: in a bar 776 wide the panel's
    // last column is 775 less the bevel.
    EXPECT_EQ(paneel.right(), bar.width() - 1 - TAdvStatusBar::Bevel)
        << "the last panel reaches to the bar's right end";
    const QImage eigen = render(progress);
    // Counts differing pixels; each comparison adds 0 or 1.
    int verschil = 0;
    for (int y = 0; y < eigen.height(); ++y)
        for (int x = 0; x < eigen.width(); ++x)
            verschil += beeld.pixel(progress.x() + x, progress.y() + y) != eigen.pixel(x, y);
    EXPECT_EQ(verschil, 0) << "the progress bar shows in panel 3";
}

// The toolbar runs from white at its first row inside the edge to `eind` at
// its last, and carries `caption` in `kleur` one character width before its
// right end, a quarter of its height from the top.
void verwachtToolBar(ui::GradientToolBar& bar, const QColor& eind, const QString& caption,
                     const QColor& kleur)
{
    SCOPED_TRACE(caption.toStdString());
    const QImage beeld = render(bar);
    // The edge rows at the top and bottom do not belong to the gradient, so its first and last
    // rows lie one Edge further in.
    const int boven = ui::GradientToolBar::Edge;
    const int onder = bar.height() - 1 - ui::GradientToolBar::Edge;
    // These columns must stay clear of the buttons and of the caption, or the probes would meet
    // their pixels instead of the gradient.
    for (int x : {260, 400, 500}) {
        EXPECT_EQ(at(beeld, x, boven), Wit) << "x = " << x;
        EXPECT_EQ(at(beeld, x, onder), eind) << "x = " << x;
    }

    QFont font = bar.font();
    // Set on a copy: the caption is larger than the toolbar's own font, which stays as it is.
    font.setPointSize(14);
    verwachtEchteLetters(font, QStringLiteral("MS Sans Serif"));
    const QFontMetrics fm(font);
    // The text starts its own width plus the width of its first letter before the right end, which
    // leaves a gap of one letter after it. With the designed height of 43 the top is at 43 / 4 =
    // 10.
    const QPoint plek(bar.width() - fm.horizontalAdvance(caption) -
                          fm.horizontalAdvance(caption.left(1)),
                      bar.height() / 4);

    // The same toolbar without buttons or caption, with the caption drawn
    // by the test.
    ui::GradientToolBar ref;
    // Size, palette and gradient must equal those of the real bar, because the caption's pixels
    // are compared together with the gradient behind them.
    ref.setPalette(bar.palette());
    ref.resize(bar.size());
    ref.setDrawingStyle(ui::GradientToolBar::DrawingStyle::Gradient);
    ref.setGradientStartColor(Wit);
    ref.setGradientEndColor(eind);
    ref.setColor(eind);
    QImage expected = render(ref);
    {
        QPainter p(&expected);
        p.setFont(font);
        p.setPen(kleur);
        p.drawText(QRect(plek, QSize(2000, 200)), Qt::AlignLeft | Qt::AlignTop, caption);
    }
    // Runs from 20 pixels left of the caption up to the right edge strip, which is left out: the x
    // values go from plek.x() - 20 to bar.width() - Edge - 1, the rows from boven to onder
    // inclusive.
    const QRect gebied(plek.x() - 20, boven, bar.width() - plek.x() + 20 - boven,
                       onder - boven + 1);
    EXPECT_TRUE(testui::sameArea(beeld, expected, gebied));
    EXPECT_GT(testui::inkIn(beeld, gebied, at(beeld, gebied.left(), gebied.center().y())), 0);
    int inKleur = 0;
    for (int y = gebied.top(); y <= gebied.bottom(); ++y)
        for (int x = gebied.left(); x <= gebied.right(); ++x)
            inKleur += at(beeld, x, y) == kleur;
    EXPECT_GT(inKleur, 40) << "the caption stands in its colour";
}

using WindowLayout = DemoDatabaseTest<Engine>;

// The sum line and its "+" on the overview panel, outside the rectangle of
// DBLineEdit1, between the fourth category row and the total.
void verwachtSomlijn(QWidget& paneel)
{
    // Works in the panel's own coordinates, so the numbers below hold wherever the panel stands in
    // the window. Used for both declarants, as the line does not depend on who is shown.
    const QImage beeld = render(paneel);

    // One yellow pixel row at y = 132 from x = 613 to 737, on dark blue.
    for (int x = 613; x <= 737; ++x)
        ASSERT_EQ(at(beeld, x, 132), Geel) << "x = " << x;
    // The pixels just outside both ends must be background, which fixes the length at 737 - 613 +
    // 1 = 125.
    EXPECT_EQ(at(beeld, 612, 132), DonkerBlauw);
    EXPECT_EQ(at(beeld, 738, 132), DonkerBlauw);
    // Steps of 31 probe 613, 644, 675, 706 and 737, both ends included. Background above and below
    // shows that the line is one pixel high.
    for (int x = 613; x <= 737; x += 31) {
        EXPECT_EQ(at(beeld, x, 131), DonkerBlauw) << "x = " << x;
        EXPECT_EQ(at(beeld, x, 133), DonkerBlauw) << "x = " << x;
    }

    // The "+" right of the edit, its top-left corner at (744, 105): a
    // bar across and a bar down, the corners free (a missing glyph's
    // box would fill them).
    const QRect plus = testui::geelIn(beeld, QRect(733, 95, 40, 36));
    // The search area covers x 733 to 772 and y 95 to 130, so it stops short of the line at y =
    // 132 and cannot take that for the sign. An empty result would make the position checks below
    // meaningless.
    ASSERT_FALSE(plus.isEmpty());
    EXPECT_GE(plus.left(), 744);
    EXPECT_GE(plus.top(), 105);
    EXPECT_LT(plus.bottom(), 132) << "the sign stands above the line";
    testui::verwachtPlusteken(beeld, plus);

    // Nothing yellow inside the edit itself or between the rows above.
    EXPECT_TRUE(testui::geelIn(beeld, QRect(611, 98, 121, 8)).isEmpty());
}

// PageDown brings up the overview and F12 closes the window; the modal call returns only when its
// script closes it, so each script here ends that way.
TEST_P(WindowLayout, SumLineAndPlusStandBetweenTheLastCategoryAndTheTotal)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        pressKey(Qt::Key_PageDown);
        ASSERT_EQ(w.PageControl1->currentWidget(), w.TbSht_Overzicht);
        verwachtSomlijn(*w.Panel_Overzicht);
        pressKey(Qt::Key_F12);
    });
}

// Compares each amount with a plain QLineEdit set up by the test, so position, alignment, face,
// colour and number format are all checked in one picture.
TEST_P(WindowLayout, OverviewRowsShowTheirAmountsRightAlignedInTheFixedPitchFace)
{
    struct Rij
    {
        const char* naam;
        qint64 bedrag;
        QColor kleur;
    };
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        pressKey(Qt::Key_PageDown);
        // Grabbed once for all rows; each row is cut out below by its edit's geometry, which is
        // relative to the parent.
        const QImage paneel = render(*w.Panel_Overzicht);
        // The end total is 1200 + 350 = 1550, shown as 1.550 in yellow. The two rows without lines
        // must show 0 and not stay blank.
        for (const Rij& rij : {Rij{"DBEdit1", demo::Cat1Belastingplichtige1, Wit},
                               Rij{"DBEdit2", demo::Cat2Belastingplichtige1, Wit},
                               Rij{"DBEdit6", 0, Wit}, Rij{"DBLineEdit1", 0, Wit},
                               Rij{"DBEdit5", demo::EindTotaalBelastingplichtige1, Geel}}) {
            SCOPED_TRACE(rij.naam);
            // Looked up as QLineEdit, the common base, so that DBEdit and DBLineEdit rows go
            // through the same code.
            auto* edit = w.Panel_Overzicht->findChild<QLineEdit*>(QString::fromLatin1(rij.naam));
            ASSERT_NE(edit, nullptr);
            // right() is the last pixel inside the edit, so an edit whose last column is 731 ends
            // at 732.
            EXPECT_EQ(edit->geometry().right() + 1, 732) << "every value ends at 732";
            verwachtEchteLetters(edit->font(), QStringLiteral("Courier New"));
            EXPECT_TRUE(QFontInfo(edit->font()).fixedPitch());
            EXPECT_EQ(QFontInfo(edit->font()).pixelSize(), 15);
            EXPECT_TRUE(QFontInfo(edit->font()).bold());

            // A borderless edit of the same size and font, right-aligned,
            // holding the amount in the "#,0" format, on the panel's blue.
            QWidget achtergrond;
            QPalette pal = achtergrond.palette();
            pal.setColor(QPalette::Window, DonkerBlauw);
            achtergrond.setPalette(pal);
            achtergrond.setAutoFillBackground(true);
            achtergrond.resize(edit->size());
            QLineEdit ref(&achtergrond);
            ref.setGeometry(QRect(QPoint(0, 0), edit->size()));
            ref.setFont(edit->font());
            ref.setFrame(false);
            ref.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QPalette rp = ref.palette();
            rp.setColor(QPalette::Base, DonkerBlauw);
            rp.setColor(QPalette::Window, DonkerBlauw);
            rp.setColor(QPalette::Text, rij.kleur);
            ref.setPalette(rp);
            // "#,0": thousands apart by a full stop, as 1.200.
            const QString tekst = QLocale(QLocale::Dutch).toString(rij.bedrag);
            ref.setText(tekst);
            const QImage verwacht = render(achtergrond);
            const QImage getoond = paneel.copy(edit->geometry());
            EXPECT_TRUE(testui::sameArea(getoond, verwacht, QRect(QPoint(0, 0), edit->size())))
                << "should show " << tekst.toStdString();
            // Guards against a match of two blank pictures.
            EXPECT_GT(testui::inkIn(getoond, QRect(QPoint(0, 0), edit->size()), DonkerBlauw), 20);
        }
        pressKey(Qt::Key_F12);
    });
}

// One declarant and what the window must show for it. The colour fills the overview's header and
// ends the toolbar's gradient; rol carries the leading space with which the panel shows it.
struct DeclarantCase
{
    const char* name;
    GR_Aangever aangever;
    QColor kleur;
    const char* caption;
    const char* rol;
};

void PrintTo(const DeclarantCase& c, std::ostream* os)
{
    *os << c.name;
}

using DeclarantLayout = DemoDatabaseTest<std::tuple<Engine, DeclarantCase>>;

// Checks the same set of parts for each declarant, first on the entry page and then on the
// overview. The partner is reached by a switch inside the window, so this also shows that nothing
// of the first declarant stays behind.
TEST_P(DeclarantLayout, ToolbarHeaderAndStatusPanelsShowTheDeclarant)
{
    const DeclarantCase c = std::get<1>(GetParam());
    const QString naam =
        QLatin1Char(' ') + (c.aangever == 2 ? NaamPartner : NaamBelastingplichtige);
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        if (c.aangever == 2) {
            // The host passed the belastingplichtige; the user switches.
            QTest::mouseClick(w.SpeedButtonWisselVrouw, Qt::LeftButton);
            waitForEvents();
        }
        // A switch that did not happen would make all the picture checks below fail for a reason
        // they do not name.
        ASSERT_EQ(data::HuidigeAangever, c.aangever);
        // repaint() draws at once instead of waiting for the event loop, so the pictures show the
        // state after the switch.
        w.repaint();
        verwachtToolBar(*w.ToolBar, c.kleur, QString::fromLatin1(c.caption), Wit);
        verwachtNaamEnRol(*w.StatusBar_Ontv, naam, QString::fromLatin1(c.rol));
        verwachtPaneel0(*w.StatusBar_Ontv, QStringLiteral("Bladeren"));

        pressKey(Qt::Key_PageDown);
        ASSERT_EQ(w.PageControl1->currentWidget(), w.TbSht_Overzicht);
        const QImage header = render(*w.Panel_Header);
        // Two background points clear of the caption, which stands in the first 120 pixels.
        EXPECT_EQ(at(header, header.width() - 5, 10), c.kleur);
        EXPECT_EQ(at(header, 300, 3), c.kleur);
        verwachtEchteLetters(w.Panel_Header->font(), QStringLiteral("MS Sans Serif"));
        EXPECT_GT(testui::inkIn(header, QRect(0, 0, 120, header.height()), c.kleur), 50)
            << "the caption in white";
        // Draws the whole header anew, background included, so that the entire rectangle can be
        // compared and not just the text.
        const auto kop = [&](const QString& tekst) {
            QImage beeld(header.size(), QImage::Format_RGB32);
            beeld.fill(c.kleur);
            QPainter p(&beeld);
            p.setFont(w.Panel_Header->font());
            p.setPen(Wit);
            p.drawText(QRect(QPoint(0, 0), header.size()), Qt::AlignLeft | Qt::AlignVCenter, tekst);
            return beeld;
        };
        EXPECT_TRUE(testui::sameArea(header, kop(QStringLiteral(" INFORMATIE")), header.rect()))
            << "\" INFORMATIE\" left-aligned, in white";
        // The same caption without its space must not match; otherwise the comparison above would
        // not prove that the space is there.
        EXPECT_FALSE(testui::sameArea(header, kop(QStringLiteral("INFORMATIE")), header.rect()))
            << "the leading space must show";
        EXPECT_EQ(
            testui::inkIn(header, QRect(200, 0, header.width() - 200, header.height()), c.kleur), 0)
            << "after INFORMATIE only spaces";
        verwachtNaamEnRol(*w.StatusBar_Overzicht, naam, QString::fromLatin1(c.rol));
        verwachtPaneel0(*w.StatusBar_Overzicht, QString());
        verwachtSomlijn(*w.Panel_Overzicht);
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
}

// Two engines times two declarants give four tests, each named after both, such as the engine's
// name followed by _Partner.
INSTANTIATE_TEST_SUITE_P(
    Engines, DeclarantLayout,
    testing::Combine(testing::ValuesIn(windowEngines),
                     testing::Values(DeclarantCase{"Belastingplichtige", 1, Rood,
                                                   "BELASTINGPLICHTIGE", " Bel.plichtige"},
                                     DeclarantCase{"Partner", 2, Groen, "PARTNER", " Partner"})),
    [](const testing::TestParamInfo<DeclarantLayout::ParamType>& info) {
        return testsupport::engineName(std::get<0>(info.param)) + "_" +
               std::get<1>(info.param).name;
    });

// Only declarants 1 and 2 exist: another code opens no window at all (the
// toolbar's colour for other codes is its routine's own case).
TEST_P(WindowLayout, AnOtherDeclarantCodeOpensNoWindow)
{
    ModuleHarness module(*db);
    // The result holds 5 beforehand, which is neither a declarant nor the code passed in, so
    // getting 5 back shows that the export left the argument alone.
    EXPECT_EQ(module.callWithoutWindow(3, 1, 5), 5);
    // An ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(module.boxes().size(), 1u);
    EXPECT_EQ(module.boxes().front().kind, ui::BoxKind::Error);
    EXPECT_TRUE(module.hostWindow().isVisible());
}

// Walks the lines table through its states and reads the panel after each: Browse gives Bladeren,
// Edit gives Wijzigen, Insert gives Invoegen. The overview's panel is checked in between and must
// stay empty whatever the table does.
TEST_P(WindowLayout, PanelZeroFollowsTheLinesTableAndTheOverviewsStaysEmpty)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        TAdvStatusBar& bar = *w.StatusBar_Ontv;
        verwachtPaneel0(bar, QStringLiteral("Bladeren"));

        w.DBGrid_OntvRente->setFocus();
        waitForEvents();
        // Columns count from 0, so this is the description, where a typed letter is valid input
        // and puts the table into Edit.
        w.DBGrid_OntvRente->setSelectedIndex(1);
        typeText(QStringLiteral("x"));
        ASSERT_EQ(data::DataModule1->Tbl_Ontv->state(), db::DataSetState::Edit);
        verwachtPaneel0(bar, QStringLiteral("Wijzigen"));
        // The column's name goes into panel 1, which keeps showing the name.
        verwachtNaamEnRol(bar, QLatin1Char(' ') + NaamBelastingplichtige,
                          QStringLiteral(" Bel.plichtige"));
        // Leaving the page posts the line; back on the page it is browsed.
        pressKey(Qt::Key_PageDown);
        verwachtPaneel0(*w.StatusBar_Overzicht, QString());
        pressKey(Qt::Key_PageUp);
        ASSERT_EQ(data::DataModule1->Tbl_Ontv->state(), db::DataSetState::Browse);
        verwachtPaneel0(bar, QStringLiteral("Bladeren"));

        pressKey(Qt::Key_Insert);
        ASSERT_EQ(data::DataModule1->Tbl_Ontv->state(), db::DataSetState::Insert);
        verwachtPaneel0(bar, QStringLiteral("Invoegen"));
        // Escape drops the new line, which brings the table back to Browse without storing
        // anything.
        pressKey(Qt::Key_Escape);
        verwachtPaneel0(bar, QStringLiteral("Bladeren"));

        pressKey(Qt::Key_PageDown);
        verwachtPaneel0(*w.StatusBar_Overzicht, QString());
        // Switching the declarant while the overview is shown must not put a state text into its
        // panel either.
        QTest::mouseClick(w.SpeedButtonWisselVrouw, Qt::LeftButton);
        waitForEvents();
        verwachtPaneel0(*w.StatusBar_Overzicht, QString());
        pressKey(Qt::Key_F12);
    });
}

TEST_P(WindowLayout, ClosedLinesTableShowsNietActief)
{
    // An unknown declaration: the lines table stays closed.
    ModuleHarness module(*db);
    module.call(1, 999, [&](ui::TFrm_Hoofd& w) {
        ASSERT_FALSE(data::DataModule1->Tbl_Ontv->active());
        verwachtPaneel0(*w.StatusBar_Ontv, QStringLiteral("Niet Actief"));
        pressKey(Qt::Key_PageDown);
        verwachtPaneel0(*w.StatusBar_Overzicht, QString());
        pressKey(Qt::Key_F12);
    });
    // Looks for this one message among the boxes, so others shown for the same unknown declaration
    // do not matter.
    EXPECT_TRUE(module.boxTexts().contains(QStringLiteral("Kan record niet vinden")));
}

// Each bar is checked while its own page is shown, because the helper expects a visible progress
// bar.
TEST_P(WindowLayout, ProgressBarsFillPanelThree)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        verwachtVoortgangInPaneel3(*w.StatusBar_Ontv, *w.ProgressBar_Ontvangen);
        pressKey(Qt::Key_PageDown);
        verwachtVoortgangInPaneel3(*w.StatusBar_Overzicht, *w.ProgressBar1);
        pressKey(Qt::Key_F12);
    });
}

TEST_P(WindowLayout, TitleBarHasCloseAndHelpButNoMinimiseOrMaximise)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        // The native window exists only once the widget has been created on the platform. Its
        // flags are read there, not from the widget, so they are the ones the window was given.
        ASSERT_NE(w.windowHandle(), nullptr);
        const Qt::WindowFlags flags = w.windowHandle()->flags();
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowContextHelpButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::FramelessWindowHint));
        // A window of fixed size would have its minimum equal to its maximum.
        EXPECT_NE(w.minimumSize(), w.maximumSize()) << "the border is sizeable";
        pressKey(Qt::Key_F12);
    });
}

TEST_P(WindowLayout, TabsStandAtTheBottomBelowTheStatusBars)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        QTabBar* tabs = w.PageControl1->tabBar();
        for (TAdvStatusBar* bar : {w.StatusBar_Ontv, w.StatusBar_Overzicht}) {
            SCOPED_TRACE(bar->objectName().toStdString());
            // A status bar's parent is its page, so this brings the page to the front; the wait
            // lets the layout settle before positions are read.
            w.PageControl1->setCurrentWidget(bar->parentWidget());
            waitForEvents();
            // Bar and tabs have different parents, so both are converted to window coordinates
            // before they are compared.
            const QRect balk(bar->mapTo(&w, QPoint(0, 0)), bar->size());
            const QRect tabBalk(tabs->mapTo(&w, QPoint(0, 0)), tabs->size());
            EXPECT_GT(tabBalk.top(), balk.bottom());
            EXPECT_EQ(tabBalk.bottom(), w.height() - 1) << "the tabs close the window";
            EXPECT_EQ(balk.height(), 21);
            // On the screen: the tab captions in the bottom strip.
            const QImage beeld = render(w);
            const QRect tab0 = tabs->tabRect(0).translated(tabBalk.topLeft());
            // The margins keep the tab's borders out of the count, and the background colour is
            // sampled 3 pixels inside its left side, before the caption.
            EXPECT_GT(testui::inkIn(beeld, tab0.adjusted(20, 4, -20, -4),
                                    at(beeld, tab0.left() + 3, tab0.center().y())),
                      20);
        }
        // With the first page current, the second tab is not the selected one, so the mouse alone
        // can change its look.
        w.PageControl1->setCurrentIndex(0);
        waitForEvents();

        // The tab under the mouse lights up: its caption turns blue.
        const QColor heet(0, 102, 204);
        const QRect tab1 = tabs->tabRect(1);
        // Counts pixels of exactly the hot colour within the second tab. The pictures are of the
        // tab bar alone, so tabRect's coordinates fit them.
        const auto blauw = [&](const QImage& beeld) {
            int n = 0;
            for (int y = tab1.top(); y <= tab1.bottom(); ++y)
                for (int x = tab1.left(); x <= tab1.right(); ++x)
                    n += at(beeld, x, y) == heet;
            return n;
        };
        // The baseline: with none before the mouse arrives, the blue found afterwards comes from
        // the hover.
        EXPECT_EQ(blauw(render(*tabs)), 0);
        QTest::mouseMove(tabs, tab1.center());
        waitForEvents();
        EXPECT_GT(blauw(render(*tabs)), 20);
        // Moves the mouse off the tabs again, so that the highlight does not linger into what
        // follows.
        QTest::mouseMove(&w, QPoint(300, 200));
        waitForEvents();

        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Gerestitueerde"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Overzicht"));
        pressKey(Qt::Key_F12);
    });
}

// Separates the shortcut from its effect: the spy counts that Nieuw was triggered, the table's
// state tells whether a line was started. On the overview the first happens without the second.
TEST_P(WindowLayout, InsertWithTheMenuClosedRunsNieuwOnTheEntryPageOnly)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        QSignalSpy nieuw(w.Nieuw1, &QAction::triggered);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu is closed";
        // Two lines for this declarant in the demo data, so three are expected once the insert has
        // started.
        const int regels = w.DBGrid_OntvRente->model()->rowCount();

        pressKey(Qt::Key_PageDown);
        pressKey(Qt::Key_Insert);
        EXPECT_EQ(nieuw.count(), 1) << "Insert is the shortcut of Nieuw";
        EXPECT_EQ(data::DataModule1->Tbl_Ontv->state(), db::DataSetState::Browse)
            << "ignored on the overview page";

        pressKey(Qt::Key_PageUp);
        ASSERT_EQ(w.PageControl1->currentWidget(), w.TabSheet_OntvRente);
        pressKey(Qt::Key_Insert);
        // The spy keeps counting from the first press, so the second one makes 2.
        EXPECT_EQ(nieuw.count(), 2);
        EXPECT_EQ(data::DataModule1->Tbl_Ontv->state(), db::DataSetState::Insert);
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), regels + 1);
        verwachtPaneel0(*w.StatusBar_Ontv, QStringLiteral("Invoegen"));
        // Drops the unfilled line first, so that closing finds the table in Browse.
        pressKey(Qt::Key_Escape);
        pressKey(Qt::Key_F12);
    });
}

TEST_P(WindowLayout, MenuHasItsItemsShortcutFontAndColours)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        QList<QAction*> bar = w.MainMenu1->actions();
        // Must hold before the entries are indexed below.
        ASSERT_EQ(bar.size(), 2);
        EXPECT_EQ(bar[0]->text(), QStringLiteral("Aangifte"));
        EXPECT_EQ(bar[1]->text(), QStringLiteral("Help"));
        EXPECT_EQ(bar[1]->menu(), nullptr) << "Help is a command on the menu bar";
        QList<QAction*> items = w.Aangifte1->actions();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), QStringLiteral("Nieuw"));
        EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::Key_Insert));
        EXPECT_EQ(items[1]->text(), QStringLiteral("Afsluiten"));
        EXPECT_TRUE(items[1]->shortcut().isEmpty());

        verwachtEchteLetters(w.MainMenu1->font(), QStringLiteral("Tahoma"));
        EXPECT_EQ(QFontInfo(w.MainMenu1->font()).pixelSize(), 11);
        EXPECT_TRUE(QFontInfo(w.MainMenu1->font()).bold());

        // The opened menu: white, with the icon column in (0, 128, 192).
        const QRect item = w.MainMenu1->actionGeometry(w.Aangifte1->menuAction());
        // Opened with a real click at the entry's centre, since the popup and its colours exist on
        // the screen only while the menu is open.
        QTest::mouseClick(w.MainMenu1, Qt::LeftButton, {}, item.center());
        waitForEvents(50);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_EQ(popup, w.Aangifte1);
        const QImage menu = render(*w.Aangifte1);
        EXPECT_EQ(at(menu, 10, menu.height() / 2), QColor(0, 128, 192)) << "icon column";
        EXPECT_EQ(at(menu, menu.width() - 4, menu.height() - 4), Wit);
        EXPECT_EQ(QFontInfo(w.Aangifte1->font()).pixelSize(), 11);
        // An open popup takes the keyboard, so it has to close before F12 can reach the window.
        w.Aangifte1->close();
        waitForEvents();
        pressKey(Qt::Key_F12);
    });
}

// A resized window: the grid's columns, the status panels and the tabs
// follow its width. The pages lie 4 pixels inside the window on each side.
constexpr int PaginaRand = 8;

// The three widths are those of the column rule before the room for scroll bar and border is taken
// off; the test subtracts that itself.
struct ResizeCase
{
    int gridWidth;
    std::array<int, 3> kolommen; // 6 %, the rest and 14 % of the grid's width
};

void PrintTo(const ResizeCase& c, std::ostream* os)
{
    *os << "grid " << c.gridWidth << " wide";
}

class ResizedWindow : public DemoDatabaseTest<ResizeCase>
{
protected:
    // The parameter carries a width and no engine, so the fixture names one here; the layout rule
    // does not depend on the database.
    Engine engine() const override { return Engine::FirebirdEmbedded; }
};

TEST_P(ResizedWindow, ColumnsPanelsAndTabsFollowTheWidth)
{
    const ResizeCase c = GetParam();
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        // A grid of 792 is what the window shows at its starting width.
        if (w.width() != c.gridWidth + PaginaRand) {
            // The columns' rule holds at any width; the narrowest case lies
            // below the window's minimum, which is not what this checks.
            w.setMinimumSize(0, 0);
            // The grid is 8 narrower than the window, so a grid of 1000 needs a window of 1008.
            w.resize(c.gridWidth + PaginaRand, 600);
            waitForEvents();
        }
        // The column widths below are worked out from this width and mean nothing if the resize
        // did not take effect.
        ASSERT_EQ(w.DBGrid_OntvRente->width(), c.gridWidth);
        // The panels and tabs are divided by the outer width, frame included, while the grid
        // follows the inner one.
        const int buiten = w.frameGeometry().width();

        // Fitted to the grid less its scroll bar and its 3-D border of 4:
        // every column narrower by the same whole amount, rounded up.
        const int schuif = w.DBGrid_OntvRente->style()->pixelMetric(QStyle::PM_ScrollBarExtent,
                                                                    nullptr, w.DBGrid_OntvRente);
        // Adding 2 before dividing by 3 rounds up. With a scroll bar of 16, for example, 20 pixels
        // must go: 22 / 3 = 7 per column, 21 in all, and the grid of 792 gets columns of 41, 626
        // and 104.
        const int smaller = (schuif + 4 + 2) / 3;
        // Checks the case itself: the middle column takes what the other two leave, so the three
        // must add up to the grid.
        EXPECT_EQ(c.kolommen[0] + c.kolommen[1] + c.kolommen[2], c.gridWidth);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(w.DBGrid_OntvRente->columnWidth(k), c.kolommen[std::size_t(k)] - smaller)
                << "column " << k;

        for (TAdvStatusBar* bar : {w.StatusBar_Ontv, w.StatusBar_Overzicht}) {
            SCOPED_TRACE(bar->objectName().toStdString());
            // Whole-number divisions: an outer width of 800 gives panels of 100, 266 and 114, and
            // panel 3 takes the rest.
            EXPECT_EQ(bar->panelWidth(0), buiten / 8);
            EXPECT_EQ(bar->panelWidth(1), buiten / 3);
            EXPECT_EQ(bar->panelWidth(2), buiten / 7);
            w.PageControl1->setCurrentWidget(bar->parentWidget());
            waitForEvents();
            EXPECT_EQ(bar->width(), c.gridWidth);
            verwachtVoortgangInPaneel3(*bar, *bar->findChild<QProgressBar*>());
        }

        // Whole multiples of 640 in the screen's width: 800 gives 1, 1280 gives 2, 1920 gives 3.
        // With an outer width of 800 and a factor of 1, each tab is (800 - 12) / 2 = 394 wide.
        const int factor = QGuiApplication::primaryScreen()->geometry().width() / 640;
        const int tab = (buiten - 12 * factor) / 2;
        QTabBar* tabs = w.PageControl1->tabBar();
        EXPECT_EQ(tabs->tabRect(0).width(), tab);
        EXPECT_EQ(tabs->tabRect(1).width(), tab);
        EXPECT_EQ(tabs->tabRect(1).left(), tab);
        pressKey(Qt::Key_F12);
    });
}

// The outer columns are rounded up. 651 tells this apart from rounding to the nearest: 6 % is
// 39.06 and gives 40, 14 % is 91.14 and gives 92, and 519 is left for the middle. At 1000 both
// shares are whole and nothing is rounded.
INSTANTIATE_TEST_SUITE_P(Breedtes, ResizedWindow,
                         testing::Values(ResizeCase{792, {48, 633, 111}},
                                         ResizeCase{776, {47, 620, 109}},
                                         ResizeCase{777, {47, 621, 109}},
                                         ResizeCase{1000, {60, 800, 140}},
                                         ResizeCase{651, {40, 519, 92}}),
                         [](const testing::TestParamInfo<ResizeCase>& info) {
                             return "grid" + std::to_string(info.param.gridWidth);
                         });

// At the size it was designed for (a client area of 784 x 502 under the
// menu bar) every part has its designed size.
TEST_P(WindowLayout, AtItsDesignedSizeEveryPartHasItsDesignedSize)
{
    ModuleHarness module(*db);
    module.call(1, 1, [&](ui::TFrm_Hoofd& w) {
        // The menu bar's height depends on its font, so it is added here and the client area below
        // it comes to 502: 43 for the toolbar and 459 for the pages.
        w.resize(784, 502 + w.MainMenu1->height());
        waitForEvents();
        // Positions in window coordinates, so that widgets with different parents can be compared.
        const auto in = [&w](QWidget* widget) {
            return QRect(widget->mapTo(&w, QPoint(0, 0)), widget->size());
        };
        EXPECT_EQ(in(w.ToolBar), QRect(0, w.MainMenu1->height(), 784, 43));
        EXPECT_EQ(in(w.PageControl1), QRect(0, w.MainMenu1->height() + 43, 784, 459));
        EXPECT_EQ(w.DBGrid_OntvRente->size(), QSize(776, 304));
        EXPECT_EQ(w.Memo_Gerestitueerde->size(), QSize(776, 105));
        EXPECT_EQ(w.StatusBar_Ontv->size(), QSize(776, 21));
        // bottom() is the last row inside a rectangle, so the next part starts at bottom() + 1
        // when there is neither gap nor overlap.
        EXPECT_EQ(in(w.Memo_Gerestitueerde).top(), in(w.DBGrid_OntvRente).bottom() + 1);
        EXPECT_EQ(in(w.StatusBar_Ontv).top(), in(w.Memo_Gerestitueerde).bottom() + 1);
        for (const char* knop : {"SpeedButton1", "SpeedButton2", "SpeedButton3",
                                 "SpeedButtonWisselMan", "SpeedButtonWisselVrouw"}) {
            auto* button = w.ToolBar->findChild<QToolButton*>(QString::fromLatin1(knop));
            ASSERT_NE(button, nullptr) << knop;
            EXPECT_EQ(button->size(), QSize(40, 39)) << knop;
            EXPECT_EQ(button->y(), ui::GradientToolBar::Edge) << knop;
        }

        // The faces, character heights and weights as the machine shows them.
        struct Letter
        {
            QWidget* widget;
            const char* face;
            int hoogte;
            bool vet;
        };
        // Heights are in pixels as resolved by QFontInfo, so they hold whichever of the accepted
        // faces was matched.
        for (const Letter& l : {Letter{&w, "MS Sans Serif", 13, false},
                                Letter{w.PageControl1, "MS Sans Serif", 13, true},
                                Letter{w.DBGrid_OntvRente, "MS Sans Serif", 13, true},
                                Letter{w.Memo_Gerestitueerde, "MS Sans Serif", 13, true},
                                Letter{w.Panel_Header, "MS Sans Serif", 13, true},
                                Letter{w.Label4, "MS Sans Serif", 13, true},
                                Letter{w.Label6, "MS Sans Serif", 13, true},
                                Letter{w.DBEdit5, "Courier New", 15, true}}) {
            SCOPED_TRACE(l.widget->objectName().toStdString());
            verwachtEchteLetters(l.widget->font(), QString::fromLatin1(l.face));
            EXPECT_EQ(QFontInfo(l.widget->font()).pixelSize(), l.hoogte);
            EXPECT_EQ(QFontInfo(l.widget->font()).bold(), l.vet);
        }
        for (QLabel* label : {w.Label4, w.Label5, w.Label1, w.Label8, w.Label6}) {
            EXPECT_EQ(label->geometry().topLeft().x(), 16) << label->objectName().toStdString();
            EXPECT_EQ(label->height(), 16);
            // sizeHint() is the width the caption needs in the font in use, which differs between
            // the designed face and its substitute.
            EXPECT_GE(label->width(), label->sizeHint().width()) << "the caption fits";
        }

        // The overview's tab order: DBEdit1, DBEdit2, DBEdit5, DBEdit6, DBLineEdit1.
        EXPECT_EQ(w.DBEdit1->nextInFocusChain(), w.DBEdit2);
        // The chain links widgets whatever their focus policy, so each equality also shows that
        // nothing else stands between the two.
        EXPECT_EQ(w.DBEdit2->nextInFocusChain(), w.DBEdit5);
        EXPECT_EQ(w.DBEdit5->nextInFocusChain(), w.DBEdit6);
        EXPECT_EQ(w.DBEdit6->nextInFocusChain(), w.DBLineEdit1);
        // Tests the Tab bit alone; focus by a mouse click may still be allowed.
        EXPECT_EQ(w.PageControl1->focusPolicy() & Qt::TabFocus, 0) << "not a tab stop";
        EXPECT_EQ(w.Memo_Gerestitueerde->focusPolicy() & Qt::TabFocus, 0) << "not a tab stop";

        // Measured after the switch, when the page has been laid out. Its parts fill the same
        // height as the entry page's: 21 + 388 + 21 and 304 + 105 + 21 are both 430.
        pressKey(Qt::Key_PageDown);
        EXPECT_EQ(w.Panel_Header->size(), QSize(776, 21));
        EXPECT_EQ(w.Panel_Overzicht->size(), QSize(776, 388));
        EXPECT_EQ(w.StatusBar_Overzicht->size(), QSize(776, 21));
        EXPECT_EQ(in(w.Panel_Overzicht).top(), in(w.Panel_Header).bottom() + 1);
        EXPECT_EQ(in(w.StatusBar_Overzicht).top(), in(w.Panel_Overzicht).bottom() + 1);
        pressKey(Qt::Key_F12);
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowLayout, ::testing::ValuesIn(windowEngines),
                         engineParamName);

} // namespace
