/*
 * Gives the window's controls their Dutch spoken texts in one pass over a table of control, name
 * and description. The table reads the window's pointers at the moment of the call, so the
 * controls must have been created by then; one made later gets no text from here. After the table
 * come the parts that have no entry of their own: the grid's columns, set by index, and the
 * message widgets found inside the two status bars.
 */
#include "ui/main/AccessibleTexts.h"

#include "ui/components/AdvStatusBar.h"
#include "ui/components/GradientToolBar.h"
#include "ui/components/StatusMessage.h"
#include "ui/components/TDBLineEdit.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>

namespace ui {

// Works through setters alone, so a second call simply writes the same texts again.
void setAccessibleTexts(TFrm_Hoofd& w)
{
    struct Text
    {
        // Points at a control of the window without owning it; null is allowed and makes the loop
        // skip the entry.
        QWidget* control;
        QString name;
        // Empty for the two status bars: what they show changes, so a fixed description would say
        // nothing useful.
        QString description;
    };
    // A new control needs one entry here. Both progress bars carry the same texts, since each
    // shows the same recalculation of the totals on its own page.
    const Text texts[] = {
        {w.MainMenu1, QStringLiteral("Menu"), QStringLiteral("Aangifte en Help")},
        {w.Aangifte1, QStringLiteral("Aangifte"),
         QStringLiteral("Nieuwe regel (Insert) of het venster afsluiten")},
        {w.ToolBar, QStringLiteral("Knoppenbalk"),
         QStringLiteral("Rekenhulpen, regel verwijderen en de aangever kiezen")},
        {w.SpeedButton1, QStringLiteral("Eurocalculator"),
         QStringLiteral("Start de eurocalculator")},
        {w.SpeedButton2, QStringLiteral("Regel verwijderen"),
         QStringLiteral("Verwijdert de gekozen regel na een vraag (Ctrl+Delete)")},
        {w.SpeedButton3, QStringLiteral("Rekenmachine"), QStringLiteral("Start de rekenmachine")},
        {w.SpeedButtonWisselMan, QStringLiteral("Belastingplichtige"),
         QStringLiteral("Toont de bedragen van de belastingplichtige")},
        {w.SpeedButtonWisselVrouw, QStringLiteral("Partner"),
         QStringLiteral("Toont de bedragen van de fiscale partner")},
        {w.Panel_Header, QStringLiteral("Aangever"), QStringLiteral("Van wie de bedragen zijn")},
        {w.PageControl1, QStringLiteral("Pagina's"),
         QStringLiteral("Invoer van de regels en het overzicht (Page Down, Page Up)")},
        {w.DBGrid_OntvRente, QStringLiteral("Regels"),
         QStringLiteral("Gerestitueerde bedragen: categorie, omschrijving en bedrag in hele "
                        "euro's. Insert voegt een regel toe, Ctrl+Delete verwijdert er een.")},
        {w.Memo_Gerestitueerde, QStringLiteral("Toelichting"),
         QStringLiteral("Wat in de kolom van de cursor hoort")},
        {w.DBEdit1, QStringLiteral("Totaal categorie 1"),
         QStringLiteral("Alimentatie, uitgaven monumentenpand")},
        {w.DBEdit2, QStringLiteral("Totaal categorie 2"),
         QStringLiteral("Premies arbeidsongeschiktheid")},
        {w.DBEdit6, QStringLiteral("Totaal categorie 3"), QStringLiteral("WAZ premies")},
        {w.DBLineEdit1, QStringLiteral("Totaal categorie 4"),
         QStringLiteral("Negatieve UIV; het enige totaal dat u zelf invult")},
        {w.DBEdit5, QStringLiteral("Totaal gerestitueerde bedragen"),
         QStringLiteral("De som van de vier categorieën")},
        {w.StatusBar_Ontv, QStringLiteral("Status invoer"), QString()},
        {w.StatusBar_Overzicht, QStringLiteral("Status overzicht"), QString()},
        {w.ProgressBar_Ontvangen, QStringLiteral("Voortgang"),
         QStringLiteral("Het herberekenen van de totalen")},
        {w.ProgressBar1, QStringLiteral("Voortgang"),
         QStringLiteral("Het herberekenen van de totalen")},
    };
    for (const Text& t : texts) {
        if (!t.control)
            continue;
        t.control->setAccessibleName(t.name);
        t.control->setAccessibleDescription(t.description);
    }

    // The grid's columns by their Dutch names (their titles are the fields').
    const QString columns[] = {QStringLiteral("Categorie"), QStringLiteral("Omschrijving"),
                               QStringLiteral("Bedrag")};
    // The index is the grid's column number, so this order has to match the one in
    // EntryGrid::createGrid: 0 is CAT, 1 is OMSCHRIJVING, 2 is BEDRAG.
    for (int i = 0; i < int(std::size(columns)); ++i)
        w.DBGrid_OntvRente->setColumnAccessibleName(i, columns[i]);
    // findChildren searches the whole tree below the bar but finds only messages that exist now.
    for (TAdvStatusBar* bar : {w.StatusBar_Ontv, w.StatusBar_Overzicht})
        if (bar)
            for (StatusMessage* message : bar->findChildren<StatusMessage*>())
                message->setAccessibleName(QStringLiteral("Melding"));
}

} // namespace ui
