/*
 * Checks a status bar made of panels by asking it for panel rectangles, texts and styles and by
 * rendering it to an image whose pixels are then compared. Most tests start from entryBar(), whose
 * four panels mix plain text with owner drawing, so the expected numbers follow from the widths
 * 100, 200, 100 and 50. Owner-drawn panels are painted through a handler that draws on the bar's
 * canvas, and what that handler throws comes out later through the application's exception
 * handler.
 */
#include "ui/components/AdvStatusBar.h"

#include "Rendering.h"
#include "core/Errors.h"
#include "ui/components/Guard.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using ui::TAdvStatusBar;
using Style = TAdvStatusBar::PanelStyle;

namespace {

// A bar as the entry page has it: 100, 200, 100 and 50 wide, the second and
// the last drawn by the owner.
std::unique_ptr<TAdvStatusBar> entryBar()
{
    auto bar = std::make_unique<TAdvStatusBar>();
    // A fixed font keeps the text drawn in the images the same from one machine to the next.
    bar->setFont(testui::dejaVu());
    bar->resize(800, 21);
    bar->addPanel(100);
    bar->addPanel(200, Style::OwnerDraw);
    bar->addPanel(100);
    bar->addPanel(50, Style::OwnerDraw);
    return bar;
}

TEST(AdvStatusBar, PanelsLieSideBySideAndTheLastReachesTheRightEnd)
{
    auto bar = entryBar();
    // A panel begins where the widths before it add up to, and its rectangle lies 1 to the right
    // of that and is 4 narrower than the set width. Panel 2 begins at 100 + 200 = 300, so its left
    // is 301 and its width 100 - 4 = 96. The top is 3 and the height 21 - 4 = 17.
    EXPECT_EQ(bar->panelRect(0), QRect(1, 3, 96, 17));
    EXPECT_EQ(bar->panelRect(1), QRect(101, 3, 196, 17));
    EXPECT_EQ(bar->panelRect(2), QRect(301, 3, 96, 17));
    // The last panel ignores its own width of 50: it runs from 401 through 401 + 398 - 1 = 798,
    // which leaves column 799 for the bevel. After the resize to 1000 it ends at 998 in the same
    // way.
    EXPECT_EQ(bar->panelRect(3), QRect(401, 3, 398, 17));

    bar->resize(1000, 21);
    EXPECT_EQ(bar->panelRect(3), QRect(401, 3, 598, 17));
    EXPECT_EQ(bar->panelRect(0).width(), 96);

    // On the screen: the bevel of the last panel closes at the bar's right
    // edge; between panels the bar's face shows.
    const QImage image = testui::render(*bar);
    const QColor face = testui::onScreen(bar->palette().color(QPalette::Button));
    EXPECT_EQ(testui::at(image, 999, 10), testui::onScreen(bar->palette().color(QPalette::Light)));
    EXPECT_EQ(testui::at(image, 400, 2), testui::onScreen(bar->palette().color(QPalette::Dark)));
    EXPECT_EQ(testui::at(image, 400, 10), testui::onScreen(bar->palette().color(QPalette::Dark)));
    // Panel 0 ends at 96 and its bevel takes 97, so columns 98 and 99 are the gap before panel 1
    // begins at 100.
    EXPECT_EQ(testui::at(image, 98, 10), face);
    EXPECT_EQ(testui::at(image, 99, 10), face);
    EXPECT_EQ(testui::at(image, 500, 1), face);
}

TEST(AdvStatusBar, PanelWidthsCanChange)
{
    auto bar = entryBar();
    bar->setPanelWidth(0, 125);
    bar->setPanelWidth(1, 333);
    EXPECT_EQ(bar->panelWidth(1), 333);
    // Both changes count here: panel 1 now begins at 125, and panel 2 at 125 + 333 = 458, hence
    // the left of 459 below.
    EXPECT_EQ(bar->panelRect(1), QRect(126, 3, 329, 17));
    EXPECT_EQ(bar->panelRect(2).left(), 459);
}

TEST(AdvStatusBar, ATextPanelShowsItsTextADrawnPanelDoesNot)
{
    auto bar = entryBar();
    const QColor face = bar->palette().color(QPalette::Button);
    const QImage empty = testui::render(*bar);
    EXPECT_EQ(testui::inkIn(empty, bar->panelRect(0), face), 0);

    bar->setPanelText(0, QStringLiteral("Bladeren"));
    bar->setPanelText(1, QStringLiteral("OMSCHRIJVING"));
    const QImage shown = testui::render(*bar);
    EXPECT_GT(testui::inkIn(shown, bar->panelRect(0), face), 30);
    // An owner-drawn panel without a handler stays blank, yet it keeps its text, as the last check
    // shows.
    EXPECT_EQ(testui::inkIn(shown, bar->panelRect(1), face), 0);
    EXPECT_EQ(bar->panelText(1), QStringLiteral("OMSCHRIJVING"));
}

TEST(AdvStatusBar, TheHandlerDrawsEachDrawnPanelOnAPreparedCanvas)
{
    auto bar = entryBar();
    std::vector<std::pair<int, QRect>> calls;
    QFont canvasFont;
    QColor canvasBrush;
    bar->setDrawPanelHandler([&](TAdvStatusBar& b, int panel, const QRect& rect) {
        calls.emplace_back(panel, rect);
        // ASSERT_NE returns from the lambda alone, not from the test, so a null canvas skips this
        // drawing while the checks after rendering still run.
        ASSERT_NE(b.canvas(), nullptr);
        canvasFont = b.canvas()->font();
        canvasBrush = b.canvas()->brush().color();
        // Panel 1 ends at 296, so this fill would run on to 396, right across the text panel that
        // begins at 301. The pixel checked further down, 301 + 5 = 306, lies in that stretch.
        b.canvas()->fillRect(rect.adjusted(0, 0, 100, 0), Qt::red); // clipped to the panel
    });
    const QImage image = testui::render(*bar);
    // The canvas exists for the handler's use during painting and is null again afterwards, so a
    // handler must not keep the pointer.
    EXPECT_EQ(bar->canvas(), nullptr);

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(1, bar->panelRect(1)));
    EXPECT_EQ(calls[1], std::make_pair(3, bar->panelRect(3)));
    EXPECT_EQ(canvasFont, bar->font());
    EXPECT_EQ(canvasBrush.rgb(), bar->palette().color(QPalette::Button).rgb());

    const QRect panel1 = bar->panelRect(1);
    EXPECT_EQ(testui::at(image, panel1.left(), panel1.top()), QColor(Qt::red));
    EXPECT_EQ(testui::at(image, panel1.right(), panel1.bottom()), QColor(Qt::red));
    // Nothing spills over into the next panel.
    EXPECT_EQ(testui::at(image, bar->panelRect(2).left() + 5, 10),
              testui::onScreen(bar->palette().color(QPalette::Button)));
}

TEST(AdvStatusBar, TurningAPanelIntoADrawnOneWhilePaintingDrawsItAtOnce)
{
    auto bar = entryBar();
    std::vector<int> panels;
    bar->setDrawPanelHandler([&](TAdvStatusBar& b, int panel, const QRect&) {
        panels.push_back(panel);
        // Panel 1 is drawn first and changes panel 2 before its turn, so the style must be read
        // when a panel is reached. A list of drawn panels made beforehand would give 1 and 3.
        b.setPanelStyle(2, Style::OwnerDraw);
    });
    testui::render(*bar);
    EXPECT_EQ(panels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(bar->panelStyle(2), Style::OwnerDraw);
}

TEST(AdvStatusBar, AChildControlLiesOnTheBarAndHidesWithIt)
{
    // The tab widget stands on the stack and owns the pages; the bar belongs to its page and the
    // progress bar to the status bar, so the plain pointers need no delete.
    QTabWidget pages;
    pages.resize(800, 200);
    auto* page = new QWidget;
    auto* other = new QWidget;
    pages.addTab(page, QStringLiteral("Gerestitueerde"));
    pages.addTab(other, QStringLiteral("Overzicht"));
    auto* bar = new TAdvStatusBar(page);
    bar->setGeometry(0, 100, 780, 21);
    bar->addPanel(100);
    bar->addPanel(50);
    auto* progress = new QProgressBar(bar);
    progress->setTextVisible(false);
    progress->setRange(0, 4);
    progress->setValue(4);
    progress->setGeometry(200, 3, 300, 16);
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));

    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->mapTo(bar, QPoint(0, 0)), QPoint(200, 3));
    const QImage image = testui::render(*bar);
    const QColor face = bar->palette().color(QPalette::Button);
    // The progress bar is full (4 of 4), so its fill covers this area of 280 by 10 = 2800 pixels;
    // the limit of 2000 leaves room for the style's own shading.
    EXPECT_GT(testui::inkIn(image, QRect(210, 6, 280, 10), face), 2000);

    // Drawing the panels leaves the child where it is.
    int drawn = 0;
    // Panel 1 is the last one and reaches to the bar's right end, so its blue fill passes
    // underneath the progress bar.
    bar->setPanelStyle(1, Style::OwnerDraw);
    bar->setDrawPanelHandler([&](TAdvStatusBar& b, int, const QRect& r) {
        ++drawn;
        b.canvas()->fillRect(r, Qt::blue);
    });
    testui::render(*bar);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(progress->geometry(), QRect(200, 3, 300, 16));

    // Switching tabs hides the page, and Qt hides the children with it; nobody calls hide() on the
    // progress bar itself.
    pages.setCurrentIndex(1);
    EXPECT_FALSE(progress->isVisible());
    pages.setCurrentIndex(0);
    EXPECT_TRUE(progress->isVisible());
}

TEST(AdvStatusBar, APanelThatIsNotThereIsARangeError)
{
    auto bar = entryBar();
    // Valid indexes run from 0 to 3, so 4 is the first one past the end; reading, changing and
    // measuring a panel are tried in turn.
    EXPECT_THROW(bar->panelText(4), core::RangeError);
    EXPECT_THROW(bar->setPanelStyle(-1, Style::Text), core::RangeError);
    EXPECT_THROW(bar->panelRect(7), core::RangeError);
}

TEST(AdvStatusBar, AFailingHandlerIsReportedOnceAfterThePainting)
{
    auto bar = entryBar();
    bool painting = false;
    std::vector<std::string> reported;
    std::vector<bool> reportedWhilePainting;
    const auto previous = ui::setExceptionHandler([&](const std::exception& e) {
        reported.emplace_back(e.what());
        reportedWhilePainting.push_back(painting);
    });
    bar->setDrawPanelHandler([&](TAdvStatusBar&, int, const QRect&) {
        throw core::DatabaseError("kan Belplichtige niet lezen");
    });
    painting = true;
    // Rendering twice gives the handler more than one chance to fail before events are delivered,
    // and still a single report is expected.
    testui::render(*bar);
    testui::render(*bar);
    painting = false;
    EXPECT_TRUE(reported.empty());
    QCoreApplication::sendPostedEvents();
    // The old handler goes back before the assertions, because the installed one refers to local
    // variables and a failing ASSERT_EQ would leave the test early.
    ui::setExceptionHandler(previous);

    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "kan Belplichtige niet lezen");
    EXPECT_FALSE(reportedWhilePainting[0]);
}

} // namespace
