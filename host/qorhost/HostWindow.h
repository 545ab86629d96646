// The demo host's main window: the declarations of the host database, and
// buttons that call the module for the belastingplichtige or the partner.
#pragma once

#include "Gerestitueerde.h"

#include <QMainWindow>
#include <QSqlDatabase>

class QLabel;
class QPushButton;
class QTableWidget;

class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The host's name for itself: its window's title and the application's.
    static inline const QString ProgramName = QStringLiteral("Qor IB 2017");

    HostWindow(QSqlDatabase db, GR_GetGerestitueerdeFn entry, QWidget* parent = nullptr);

    // Calls the module for the selected declaration; returns the declarant it
    // handed back.
    GR_Aangever callModule(GR_Aangever declarant);
    qint32 selectedDeclaration() const;
    void selectDeclaration(qint32 id);
    // GERESTITUEERDE of B_Totalen (declarant 1) or P_Totalen (2); null when
    // the declaration has no such row or no value.
    QVariant endTotal(qint32 declaration, GR_Aangever declarant) const;
    void reload();
    // Ends the host as its window would: the module's window, when one is
    // open, closed with its own close flow first, then the event loop.
    void stop();
    // The result line: what the module handed back, in words.
    QString resultText() const;

private:
    void showResult(GR_Aangever returned);
    // The partner is offered only for a declaration with a fiscal partner.
    void offerDeclarants();
    bool selectedHasPartner() const;

    QSqlDatabase m_db;
    GR_GetGerestitueerdeFn m_entry;
    QTableWidget* m_list;
    QPushButton* m_belastingplichtige;
    QPushButton* m_partner;
    QLabel* m_result;
    qint32 m_lastDeclaration = 0;
    GR_Aangever m_lastReturned = 0;
};
