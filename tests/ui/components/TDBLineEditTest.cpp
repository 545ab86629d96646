/*
 * Renders a parent widget holding a TDBLineEdit and checks, pixel by pixel, the line and the sign
 * that appear on the parent outside the edit's own rectangle. Overzicht builds the panel and
 * zetOverzichtInstellingen gives the edit its settings; a test then changes one thing, renders and
 * looks for yellow. The expected places follow from the edit's geometry: the line runs from left +
 * 2 to left + width + 5, at top + height + LineAfstand. For the edit at (611, 106), 121 by 21,
 * that is x = 613 to 737 at y = 132.
 */
#include "ui/components/TDBLineEdit.h"

#include "Rendering.h"
#include "ui/components/Colours.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

using testui::at;
using testui::geelIn;
using testui::render;
using testui::verwachtPlusteken;

const QColor Geel(255, 255, 0);
const QColor DonkerBlauw = ui::colourFromValue(ui::KleurAchtergrond); // (0, 106, 157)
const QColor Zwart(0, 0, 0);

static_assert(std::is_base_of_v<ui::DBEdit, ui::TDBLineEdit>, "a data-aware edit");

// The settings of the overview's sum-line edit.
void zetOverzichtInstellingen(ui::TDBLineEdit& edit)
{
    edit.setObjectName(QStringLiteral("DBLineEdit1"));
    edit.setGeometry(611, 106, 121, 21);
    edit.setFrame(false);
    edit.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The size is in pixels, so the sign does not grow or shrink with the screen's density.
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(15);
    font.setBold(true);
    edit.setFont(font);
    edit.setColor(DonkerBlauw);
    edit.setLineAfstand(5);
    edit.setSign(QStringLiteral("+"));
    edit.setSignSize(14);
    edit.setSignHeight(22);
    edit.setLineColor(Geel);
    edit.setLineDikte(0);
}

// Changes the Window role alone and has the widget fill itself with it, so that the pixels around
// the line can be compared with kleur.
void setBackground(QWidget& widget, const QColor& kleur)
{
    QPalette p = widget.palette();
    p.setColor(QPalette::Window, kleur);
    widget.setPalette(p);
    widget.setAutoFillBackground(true);
}

// The overview page's panel with the rows around the sum line: the fourth
// category amount is the sum-line edit, the total stands below it.
struct Overzicht
{
    // Must stay the first member: members are built in the order of declaration, and the three
    // edits take the panel as their parent. The panel also deletes them, hence the plain pointers.
    QFrame paneel;
    QLineEdit* dbEdit6;
    ui::TDBLineEdit* dbLineEdit1;
    QLineEdit* dbEdit5;

    Overzicht()
        : dbEdit6(new QLineEdit(&paneel)), dbLineEdit1(new ui::TDBLineEdit(&paneel)),
          dbEdit5(new QLineEdit(&paneel))
    {
        paneel.setObjectName(QStringLiteral("Panel_Overzicht"));
        paneel.setFrameStyle(QFrame::Panel | QFrame::Raised);
        paneel.setLineWidth(1);
        setBackground(paneel, DonkerBlauw);
        paneel.resize(776, 388);
        for (QLineEdit* e : {dbEdit6, dbEdit5}) {
            e->setFrame(false);
            e->setAutoFillBackground(false);
        }
        // These rows cover y = 76 to 96 and 136 to 156, which leaves the line at 132 free between
        // the sum-line edit and the total.
        dbEdit6->setGeometry(642, 76, 90, 21);
        dbEdit5->setGeometry(642, 136, 90, 21);
        zetOverzichtInstellingen(*dbLineEdit1);
    }
};

// Both ends are inclusive, and the pixel just beyond each end must be background, so a line that
// is too long fails as well. The rows above and below are sampled every 31 pixels: from 613 to 737
// that gives five samples, both ends included. A failed ASSERT leaves this helper but not the
// calling test.
void verwachtLijn(const QImage& beeld, int y, int van, int tot, const QColor& achtergrond)
{
    for (int x = van; x <= tot; ++x)
        ASSERT_EQ(at(beeld, x, y), Geel) << "x = " << x << ", y = " << y;
    EXPECT_EQ(at(beeld, van - 1, y), achtergrond);
    EXPECT_EQ(at(beeld, tot + 1, y), achtergrond);
    for (int x = van; x <= tot; x += 31) {
        EXPECT_EQ(at(beeld, x, y - 1), achtergrond) << "x = " << x;
        EXPECT_EQ(at(beeld, x, y + 1), achtergrond) << "x = " << x;
    }
}

TEST(TDBLineEdit, NieuwBeginMetDeStandaardwaarden)
{
    ui::TDBLineEdit edit;
    EXPECT_EQ(edit.LineAfstand(), 30);
    EXPECT_EQ(edit.Sign(), QString());
    EXPECT_EQ(edit.SignSize(), 10);
    EXPECT_EQ(edit.SignHeight(), 10);
    EXPECT_EQ(edit.LineColor(), QColor(255, 255, 255));
    EXPECT_EQ(edit.LineDikte(), 1);
    // Without a parent there is no colour to take over, and the canvas stays black.
    EXPECT_EQ(edit.canvasColour(), Zwart);
    EXPECT_EQ(edit.color(), edit.palette().color(QPalette::Base));
    // Stored with the layout: reachable by name.
    EXPECT_EQ(edit.property("LineAfstand").toInt(), 30);
    // setProperty returns true only for a declared property; an unknown name would be stored as a
    // dynamic one and give false.
    EXPECT_TRUE(edit.setProperty("Sign", QStringLiteral("+")));
    EXPECT_EQ(edit.Sign(), QStringLiteral("+"));
}

TEST(TDBLineEdit, SomlijnEnPlusOpHetDonkerblauwVanHetOverzicht)
{
    testui::dejaVu();
    Overzicht o;
    const QImage beeld = render(o.paneel);

    // One pixel high at y = 132, from x = 613 to 737.
    verwachtLijn(beeld, 132, 613, 737, DonkerBlauw);

    // The "+" with its top-left corner at (744, 105), on the panel's colour.
    EXPECT_EQ(o.dbLineEdit1->canvasColour(), DonkerBlauw);
    const QRect cel = o.dbLineEdit1->drawingRect();
    EXPECT_EQ(cel.topLeft(), QPoint(744, 105));
    const QRect plus = geelIn(beeld, cel);
    ASSERT_FALSE(plus.isEmpty()) << "no sign drawn";
    EXPECT_TRUE(cel.contains(plus));
    verwachtPlusteken(beeld, plus);
    // Black is the canvas colour of an edit without a parent, so a black pixel here would mean
    // that the cell was not filled with the panel's colour.
    for (int y = cel.top(); y <= cel.bottom(); ++y)
        for (int x = cel.left(); x <= cel.right(); ++x)
            ASSERT_NE(at(beeld, x, y), Zwart) << x << "," << y;

    // Nothing of it inside the edit or over the rows above and below.
    EXPECT_TRUE(geelIn(beeld, QRect(611, 106, 121, 21)).isEmpty());
    EXPECT_TRUE(geelIn(beeld, QRect(600, 76, 176, 28)).isEmpty());
    EXPECT_TRUE(geelIn(beeld, QRect(600, 136, 176, 30)).isEmpty());
}

// Thickness 0 and 1 both give a single row, 132; a thicker line spreads around it, so 3 covers 131
// to 133.
struct DikteGeval
{
    int dikte;
    int boven, onder; // the rows the line covers
};

// Found by the test framework through the argument's type; without it a failing case would be
// shown as raw bytes.
void PrintTo(const DikteGeval& g, std::ostream* os)
{
    *os << "LineDikte " << g.dikte;
}

class TDBLineEditDikte : public testing::TestWithParam<DikteGeval>
{
};

TEST_P(TDBLineEditDikte, LijnIsZoDik)
{
    Overzicht o;
    o.dbLineEdit1->setLineDikte(GetParam().dikte);
    const QImage beeld = render(o.paneel);
    const int x = 680; // in the middle of the line
    // The rows directly outside the line must be background, otherwise a line that is too thick
    // would pass.
    EXPECT_EQ(at(beeld, x, GetParam().boven - 1), DonkerBlauw);
    for (int y = GetParam().boven; y <= GetParam().onder; ++y)
        EXPECT_EQ(at(beeld, x, y), Geel) << "y = " << y;
    EXPECT_EQ(at(beeld, x, GetParam().onder + 1), DonkerBlauw);
}

INSTANTIATE_TEST_SUITE_P(Gevallen, TDBLineEditDikte,
                         testing::Values(DikteGeval{0, 132, 132}, DikteGeval{1, 132, 132},
                                         DikteGeval{3, 131, 133}));

TEST(TDBLineEdit, ZonderTekenAlleenDeLijn)
{
    Overzicht o;
    o.dbLineEdit1->setSign(QString());
    const QImage beeld = render(o.paneel);
    verwachtLijn(beeld, 132, 613, 737, DonkerBlauw);
    // Starts at x = 739, past the line's end at 737, and stops above row 132, so yellow found here
    // could only come from a sign.
    EXPECT_TRUE(geelIn(beeld, QRect(739, 90, 37, 40)).isEmpty());
}

// A parent that is neither a form nor exactly a panel keeps the sign's
// background black; a form takes it over.
struct OuderGeval
{
    const char* naam;
    // A factory and not a widget: the framework copies its parameters, which a QWidget does not
    // allow, and a widget needs a running application.
    std::unique_ptr<QWidget> (*maak)();
    bool volgtKleur;
};

void PrintTo(const OuderGeval& g, std::ostream* os)
{
    *os << g.naam;
}

// Q_OBJECT gives the class a meta-object of its own; without it metaObject() would report a plain
// QFrame.
class EigenPaneel : public QFrame
{
    Q_OBJECT
};

class EigenVenster : public QDialog
{
    Q_OBJECT
};

// Two levels below QDialog. The colour is taken over for a direct subclass such as EigenVenster,
// but no longer for this one.
class AfgeleidVenster : public EigenVenster
{
    Q_OBJECT
};

class TDBLineEditOuder : public testing::TestWithParam<OuderGeval>
{
};

TEST_P(TDBLineEditOuder, AchtergrondVanHetTeken)
{
    testui::dejaVu();
    const QColor grijs(192, 192, 192);
    std::unique_ptr<QWidget> ouder = GetParam().maak();
    setBackground(*ouder, grijs);
    ouder->resize(776, 388);
    auto* edit = new ui::TDBLineEdit(ouder.get());
    zetOverzichtInstellingen(*edit);
    const QImage beeld = render(*ouder);

    const QColor verwacht = GetParam().volgtKleur ? grijs : Zwart;
    EXPECT_EQ(edit->canvasColour(), verwacht);
    // The corner of the sign's cell holds the background, not the glyph.
    EXPECT_EQ(at(beeld, 744, 105), verwacht);
    verwachtPlusteken(beeld, geelIn(beeld, edit->drawingRect()));
    // The parent's own painting around the line (a group box's style shades
    // its inside a little).
    verwachtLijn(beeld, 132, 613, 737, at(beeld, 770, 60));
}

// The closing lambda makes naam part of the test's name, so each must be unique and hold letters,
// digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Gevallen, TDBLineEditOuder,
    testing::Values(
        OuderGeval{"Groepsvak", [] { return std::unique_ptr<QWidget>(new QGroupBox); }, false},
        OuderGeval{"AfgeleidPaneel", [] { return std::unique_ptr<QWidget>(new EigenPaneel); },
                   false},
        OuderGeval{"Paneel", [] { return std::unique_ptr<QWidget>(new QFrame); }, true},
        OuderGeval{"Venster", [] { return std::unique_ptr<QWidget>(new EigenVenster); }, true},
        OuderGeval{"KleinkindVanHetVenster",
                   [] { return std::unique_ptr<QWidget>(new AfgeleidVenster); }, false}),
    [](const testing::TestParamInfo<OuderGeval>& info) { return std::string(info.param.naam); });

TEST(TDBLineEdit, VolgtEenNieuweKleurVanDeOuder)
{
    Overzicht o;
    // The first rendering uses the blue, so a colour remembered from it would show up in the
    // second one.
    render(o.paneel);
    const QColor rood(255, 0, 0);
    setBackground(o.paneel, rood);
    const QImage beeld = render(o.paneel);
    EXPECT_EQ(o.dbLineEdit1->canvasColour(), rood);
    EXPECT_EQ(at(beeld, 744, 105), rood);
}

// What is on the screen: the panel shown and painted through its backing
// store, the edit moved, and only the repaint that the move asked for.
QImage opHetScherm(QWidget& venster)
{
    // Carries out the repaint that is pending and then the other posted events, without asking for
    // a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents();
    // Reads the window as it stands. QWidget::grab() would paint everything afresh and hide a
    // repaint that was never requested.
    return venster.screen()
        ->grabWindow(venster.winId(), 0, 0, venster.width(), venster.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST(TDBLineEdit, VerplaatsenTekentOpDeNieuwePlaatsEnWistDeOude)
{
    Overzicht o;
    o.paneel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&o.paneel));
    const QImage voor = opHetScherm(o.paneel);
    verwachtLijn(voor, 132, 613, 737, DonkerBlauw);

    // A move by itself repaints the edit's old and new rectangles. The line and sign lie outside
    // both, so the edit has to have those parts of its parent repainted too.
    o.dbLineEdit1->move(500, 40);
    const QImage na = opHetScherm(o.paneel);
    // At the new place: 21 + 5 below the top, from 502 to 626.
    verwachtLijn(na, 66, 502, 626, DonkerBlauw);
    EXPECT_FALSE(geelIn(na, QRect(627, 30, 40, 40)).isEmpty()) << "no sign at the new place";
    // Gone from the old place.
    EXPECT_TRUE(geelIn(na, QRect(600, 95, 176, 45)).isEmpty());
}

TEST(TDBLineEdit, ZonderOuderNietsEnVerborgenGeenLijn)
{
    ui::TDBLineEdit los;
    // Called directly, because rendering alone need not reach the case without a parent.
    los.Line(); // nothing to draw on
    render(los);

    Overzicht o;
    o.dbLineEdit1->hide();
    const QImage beeld = render(o.paneel);
    EXPECT_TRUE(geelIn(beeld, QRect(600, 95, 176, 45)).isEmpty());
}

TEST(TDBLineEdit, EenAndereOuderKrijgtDeLijn)
{
    Overzicht o;
    QFrame ander;
    setBackground(ander, DonkerBlauw);
    ander.resize(776, 388);
    // Ownership moves along: from here on ander deletes the edit. setParent also hides a widget,
    // so without the show() below nothing would be drawn.
    o.dbLineEdit1->setParent(&ander);
    o.dbLineEdit1->show();
    EXPECT_TRUE(geelIn(render(o.paneel), QRect(600, 95, 176, 45)).isEmpty());
    verwachtLijn(render(ander), 132, 613, 737, DonkerBlauw);
}

} // namespace

#include "TDBLineEditTest.moc"
