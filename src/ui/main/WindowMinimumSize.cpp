#include "ui/main/WindowMinimumSize.h"

#include "ui/components/AdvStatusBar.h"
#include "ui/components/GradientToolBar.h"
#include "ui/components/ScreenRoutines.h"
#include "ui/components/StatusRoutines.h"
#include "ui/components/TDBLineEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/EntryGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace ui {
namespace {

// The pages lie this far inside the window on each side: the page control's
// frame and the pages' own margin.
constexpr int PageBorder = 4;
// Room a text needs beside itself in a panel, a column title or a tab.
constexpr int Slack = 6;

int widestText(const QFontMetrics& fm, std::initializer_list<QString> texts)
{
    int width = 0;
    for (const QString& text : texts)
        width = std::max(width, fm.horizontalAdvance(text));
    return width;
}

// The grid's narrowest width at which the titles of the first and last
// columns fit, with the widths KolomBreedtes gives and the fitting that
// takes the scroll bar and the border off every column alike.
int gridWidthOf(const ui::DBGrid& grid)
{
    const int scrollBar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    const int less = (scrollBar + 4 + 2) / 3;
    std::vector<int> needed;
    for (const ui::DBGridColumn& column : grid.columns())
        needed.push_back(
            QFontMetrics(column.titleFont)
                .horizontalAdvance(column.title.isEmpty() ? column.fieldName : column.title) +
            Slack + less);
    for (int width = 100;; ++width) {
        const std::array<int, 3> w = EntryGrid::columnWidths(width);
        bool fits = true;
        for (std::size_t k = 0; k < needed.size() && k < w.size() && fits; ++k)
            fits = w[k] >= needed[k];
        if (fits || width >= 4000)
            return width;
    }
}

} // namespace

namespace {

// What the measuring reads: the style and every font it measures in, the
// places and sizes it takes over, the screen's width. The captions are
// fixed, so the same inputs give the same size.
QString measuredInputs(const TFrm_Hoofd& w)
{
    QStringList parts{w.style()->name(),
                      w.ToolBar->font().key(),
                      w.StatusBar_Ontv->font().key(),
                      w.PageControl1->font().key(),
                      w.DBGrid_OntvRente->font().key(),
                      w.MainMenu1->font().key(),
                      w.PageControl1->tabText(0),
                      w.PageControl1->tabText(1),
                      QString::number(ui::SchermFactor()),
                      QString::number(w.logicalDpiX()),
                      QString::number(w.logicalDpiY())};
    for (const ui::DBGridColumn& column : w.DBGrid_OntvRente->columns())
        parts << column.titleFont.key() << column.title << column.fieldName;
    for (const QWidget* widget : std::initializer_list<const QWidget*>{
             w.Label4, w.Label5, w.Label1, w.Label8, w.Label6, w.DBLineEdit1, w.Memo_Gerestitueerde,
             w.ToolBar, w.StatusBar_Ontv, w.StatusBar_Overzicht, w.Panel_Header})
        parts << QString::number(widget->geometry().right()) << QString::number(widget->width())
              << QString::number(widget->height()) << QString::number(widget->geometry().bottom());
    parts << QString::number(w.DBGrid_OntvRente->verticalHeader()->defaultSectionSize())
          << QString::number(w.DBGrid_OntvRente->horizontalHeader()->sizeHint().height());
    return parts.join(QLatin1Char('|'));
}

struct MeasuredSize
{
    QString inputs;
    QSize size;
};

MeasuredSize& lastMeasured()
{
    static MeasuredSize measured;
    return measured;
}

QSize measureMinimumWindowSize(const TFrm_Hoofd& w);

} // namespace

QSize minimumWindowSize(const TFrm_Hoofd& w)
{
    // Measured once per load and font: about a hundred text widths, the
    // same for every window built for the same fonts and screen.
    QString inputs = measuredInputs(w);
    MeasuredSize& measured = lastMeasured();
    if (measured.size.isValid() && measured.inputs == inputs)
        return measured.size;
    measured = {std::move(inputs), measureMinimumWindowSize(w)};
    return measured.size;
}

void forgetMinimumWindowSize()
{
    lastMeasured() = {};
}

namespace {

QSize measureMinimumWindowSize(const TFrm_Hoofd& w)
{
    // The toolbar: its five buttons, then the caption of either declarant
    // ending one character before the right edge, as ToolBarTekst writes it.
    QFont captionFont = w.ToolBar->font();
    captionFont.setPointSize(14);
    const QFontMetrics captionFm(captionFont);
    int width = 0;
    for (const QString& caption : {QStringLiteral("BELASTINGPLICHTIGE"), QStringLiteral("PARTNER")})
        width = std::max(width, 2 * ui::GradientToolBar::Edge + 200 + Slack +
                                    captionFm.horizontalAdvance(caption) +
                                    captionFm.horizontalAdvance(caption.left(1)));

    // The status panels, inside their bevel and the text's indent of 2: the
    // state of the lines in panel 0 (an eighth of the window's width,
    // "Niet Actief" the widest) and the declarant's role in panel 2 (a
    // seventh). The declarant's name in panel 1 is not counted: it can be of
    // any length.
    const QFontMetrics statusFm(w.StatusBar_Ontv->font());
    const int panelEdge = 2 * ui::TAdvStatusBar::Bevel + ui::TAdvStatusBar::PanelGap + 2;
    const int stateText =
        widestText(statusFm, {QStringLiteral("Niet Actief"), QStringLiteral("Bladeren"),
                              QStringLiteral("Wijzigen"), QStringLiteral("Invoegen")});
    width = std::max(width, 8 * (stateText + panelEdge));
    const int role = widestText(statusFm, {ui::roleText(1), ui::roleText(2)});
    width = std::max(width, 7 * (role + panelEdge));

    // The grid's column titles.
    width = std::max(width, gridWidthOf(*w.DBGrid_OntvRente) + 2 * PageBorder);

    // The overview: the widest caption, then the amounts at their distance
    // from the right edge (44 as designed, 776 - 732), the category 4 total
    // being the widest.
    int captionRight = 0;
    for (const QLabel* label : {w.Label4, w.Label5, w.Label1, w.Label8, w.Label6})
        captionRight = std::max(captionRight, label->geometry().right() + 1);
    width = std::max(width, 2 * PageBorder + captionRight + Slack + w.DBLineEdit1->width() + 44);

    // Two tabs sharing the width less the screen's factor.
    const QTabBar* tabs = w.PageControl1->tabBar();
    const int tab = widestText(QFontMetrics(w.PageControl1->font()),
                               {w.PageControl1->tabText(0), w.PageControl1->tabText(1)});
    width = std::max(width, 2 * (tab + 4 * Slack) + 12 * ui::SchermFactor());

    // Height: menu, toolbar, tabs and the page control's frame around the
    // higher of the two pages: the grid's titles and three lines above the
    // memo and the status bar, or the overview's header, rows and status bar.
    const ui::DBGrid& grid = *w.DBGrid_OntvRente;
    const int gridHeight = grid.horizontalHeader()->sizeHint().height() +
                           3 * grid.verticalHeader()->defaultSectionSize() + 4;
    const int entryPage = gridHeight + w.Memo_Gerestitueerde->height() + w.StatusBar_Ontv->height();
    const int overviewPage = w.Panel_Header->height() + w.Label6->geometry().bottom() + 1 + 16 +
                             w.StatusBar_Overzicht->height();
    const int height = w.MainMenu1->sizeHint().height() + w.ToolBar->height() +
                       tabs->sizeHint().height() + PageBorder + std::max(entryPage, overviewPage);
    return {width, height};
}

} // namespace

} // namespace ui
