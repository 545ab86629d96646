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
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <array>
#include <vector>

namespace ui {
namespace {

// The pages lie this far inside the window on each side: the page control's
// frame and the pages' own margin.
constexpr int PageBorder = 4;
// Room a text needs beside itself in a panel, a column title or a tab.
constexpr int Slack = 6;

int widestText(const QFontMetrics& fm, std::initializer_list<QString> teksten)
{
    int breedte = 0;
    for (const QString& tekst : teksten)
        breedte = std::max(breedte, fm.horizontalAdvance(tekst));
    return breedte;
}

// The grid's narrowest width at which the titles of the first and last
// columns fit, with the widths KolomBreedtes gives and the fitting that
// takes the scroll bar and the border off every column alike.
int gridWidthOf(const ui::DBGrid& grid)
{
    const int schuif = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    const int minder = (schuif + 4 + 2) / 3;
    std::vector<int> nodig;
    for (const ui::DBGridColumn& kolom : grid.columns())
        nodig.push_back(
            QFontMetrics(kolom.titleFont)
                .horizontalAdvance(kolom.title.isEmpty() ? kolom.fieldName : kolom.title) +
            Slack + minder);
    for (int breedte = 100;; ++breedte) {
        const std::array<int, 3> w = EntryGrid::columnWidths(breedte);
        bool past = true;
        for (std::size_t k = 0; k < nodig.size() && k < w.size() && past; ++k)
            past = w[k] >= nodig[k];
        if (past || breedte >= 4000)
            return breedte;
    }
}

} // namespace

QSize minimumWindowSize(const TFrm_Hoofd& w)
{
    // The toolbar: its five buttons, then the caption of either declarant
    // ending one character before the right edge, as ToolBarTekst writes it.
    QFont captionFont = w.ToolBar->font();
    captionFont.setPointSize(14);
    const QFontMetrics captionFm(captionFont);
    int breedte = 0;
    for (const QString& caption : {QStringLiteral("BELASTINGPLICHTIGE"), QStringLiteral("PARTNER")})
        breedte = std::max(breedte, 2 * ui::GradientToolBar::Edge + 200 + Slack +
                                        captionFm.horizontalAdvance(caption) +
                                        captionFm.horizontalAdvance(caption.left(1)));

    // The status panels, inside their bevel and the text's indent of 2: the
    // state of the lines in panel 0 (an eighth of the window's width,
    // "Niet Actief" the widest) and the declarant's role in panel 2 (a
    // seventh). The declarant's name in panel 1 is not counted: it can be of
    // any length.
    const QFontMetrics statusFm(w.StatusBar_Ontv->font());
    const int paneelRand = 2 * ui::TAdvStatusBar::Bevel + ui::TAdvStatusBar::PanelGap + 2;
    const int toestand =
        widestText(statusFm, {QStringLiteral("Niet Actief"), QStringLiteral("Bladeren"),
                              QStringLiteral("Wijzigen"), QStringLiteral("Invoegen")});
    breedte = std::max(breedte, 8 * (toestand + paneelRand));
    const int rol = widestText(statusFm, {ui::roleText(1), ui::roleText(2)});
    breedte = std::max(breedte, 7 * (rol + paneelRand));

    // The grid's column titles.
    breedte = std::max(breedte, gridWidthOf(*w.DBGrid_OntvRente) + 2 * PageBorder);

    // The overview: the widest caption, then the amounts at their distance
    // from the right edge (44 as designed, 776 - 732), the category 4 total
    // being the widest.
    int bijschrift = 0;
    for (const QLabel* label : {w.Label4, w.Label5, w.Label1, w.Label8, w.Label6})
        bijschrift = std::max(bijschrift, label->geometry().right() + 1);
    breedte = std::max(breedte, 2 * PageBorder + bijschrift + Slack + w.DBLineEdit1->width() + 44);

    // Two tabs sharing the width less the screen's factor.
    const QTabBar* tabs = w.PageControl1->tabBar();
    const int tab = widestText(QFontMetrics(w.PageControl1->font()),
                               {w.PageControl1->tabText(0), w.PageControl1->tabText(1)});
    breedte = std::max(breedte, 2 * (tab + 4 * Slack) + 12 * ui::SchermFactor());

    // Height: menu, toolbar, tabs and the page control's frame around the
    // higher of the two pages: the grid's titles and three lines above the
    // memo and the status bar, or the overview's header, rows and status bar.
    const ui::DBGrid& grid = *w.DBGrid_OntvRente;
    const int gridHoogte = grid.horizontalHeader()->sizeHint().height() +
                           3 * grid.verticalHeader()->defaultSectionSize() + 4;
    const int invoer = gridHoogte + w.Memo_Gerestitueerde->height() + w.StatusBar_Ontv->height();
    const int overzicht = w.Panel_Header->height() + w.Label6->geometry().bottom() + 1 + 16 +
                          w.StatusBar_Overzicht->height();
    const int hoogte = w.MainMenu1->sizeHint().height() + w.ToolBar->height() +
                       tabs->sizeHint().height() + PageBorder + std::max(invoer, overzicht);
    return {breedte, hoogte};
}

} // namespace ui
