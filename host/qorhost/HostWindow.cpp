/*
 * Shows the declarations of the host database in a table and calls the module for the selected
 * one. The table's cells double as the data store: the selected ID and the partner flag are read
 * back from their text. A selection change updates which buttons are enabled, a button runs the
 * module through the entry function, and the result line is then built from totals read afresh
 * from the database.
 */
#include "HostWindow.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

// The signals are connected before reload(), so the row it selects already updates the buttons.
// The offerDeclarants() call after it covers an empty list, where no selection change occurs.
HostWindow::HostWindow(QSqlDatabase db, GR_GetGerestitueerdeFn entry, QWidget* parent)
    : QMainWindow(parent), m_db(std::move(db)), m_entry(entry)
{
    setObjectName(QStringLiteral("QorHost"));
    setWindowTitle(ProgramName);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_list = new QTableWidget(0, 4, central);
    m_list->setObjectName(QStringLiteral("Declarations"));
    // The column order must match the SELECT in reload(): other methods read column 0 as the ID
    // and column 3 as the partner flag.
    m_list->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Belastingplichtige"),
                                       QStringLiteral("Partner"),
                                       QStringLiteral("Fiscaal partner")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole titles and names; the last column takes what is left.
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    m_belastingplichtige =
        new QPushButton(QStringLiteral("Gerestitueerde bedragen &belastingplichtige…"));
    m_belastingplichtige->setObjectName(QStringLiteral("CallBelastingplichtige"));
    m_partner = new QPushButton(QStringLiteral("Gerestitueerde bedragen &partner…"));
    m_partner->setObjectName(QStringLiteral("CallPartner"));
    buttons->addWidget(m_belastingplichtige);
    buttons->addWidget(m_partner);
    layout->addLayout(buttons);
    m_result = new QLabel(central);
    m_result->setObjectName(QStringLiteral("Result"));
    m_result->setWordWrap(true);
    layout->addWidget(m_result);
    setCentralWidget(central);
    resize(720, 420);

    connect(m_belastingplichtige, &QPushButton::clicked, this, [this] { callModule(1); });
    connect(m_partner, &QPushButton::clicked, this, [this] { callModule(2); });
    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] { offerDeclarants(); });
    reload();
    offerDeclarants();
}

// False without a selection; otherwise only the exact text "J" in column 3 counts as having a
// partner.
bool HostWindow::selectedHasPartner() const
{
    const auto rows =
        m_list->selectionModel() ? m_list->selectionModel()->selectedRows() : QModelIndexList{};
    if (rows.isEmpty())
        return false;
    const QTableWidgetItem* partner = m_list->item(rows.first().row(), 3);
    return partner && partner->text() == QLatin1String("J");
}

void HostWindow::offerDeclarants()
{
    m_belastingplichtige->setEnabled(selectedDeclaration() > 0);
    m_partner->setEnabled(selectedHasPartner());
}

void HostWindow::stop()
{
    // Closing through close() lets that window run its own close handling; a hidden one is
    // skipped.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("Frm_Hoofd") && widget->isVisible())
            widget->close();
    // Left once the call whose window was closed has returned.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void HostWindow::reload()
{
    // Read before the rows are removed, because emptying the table loses the selection. With 7
    // selected, declaration 7 is selected again even if its row number has changed.
    const qint32 keep = selectedDeclaration();
    m_list->setRowCount(0);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT ID, CORRESP_NAAM, P_NAAM, FISCAAL_PARTNER FROM Belplichtige ORDER BY ID"))) {
        m_result->setText(QStringLiteral("De aangiften zijn niet te lezen: ") +
                          query.lastError().text());
        return;
    }
    while (query.next()) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        // Trimmed because a fixed-width column can come back padded with spaces, and the flag is
        // compared with exactly "J".
        for (int column = 0; column < 4; ++column)
            m_list->setItem(row, column,
                            new QTableWidgetItem(query.value(column).toString().trimmed()));
    }
    // The result set is released before the commit that ends its transaction.
    query.finish();
    if (m_db.driverName() == QLatin1String("QIBASE"))
        m_db.commit(); // end the reading transaction, so the next read sees the module's writes
    // The first row is chosen only when nothing was selected before. A remembered declaration that
    // has disappeared leaves the list without a selection.
    if (keep > 0)
        selectDeclaration(keep);
    else if (m_list->rowCount() > 0)
        m_list->selectRow(0);
}

// Returns 0 when no row is selected; callers therefore treat only IDs above 0 as a declaration.
qint32 HostWindow::selectedDeclaration() const
{
    const auto rows =
        m_list->selectionModel() ? m_list->selectionModel()->selectedRows() : QModelIndexList{};
    if (rows.isEmpty())
        return 0;
    return m_list->item(rows.first().row(), 0)->text().toInt();
}

// An ID that is not in the list leaves the selection as it is.
void HostWindow::selectDeclaration(qint32 id)
{
    for (int row = 0; row < m_list->rowCount(); ++row)
        if (m_list->item(row, 0)->text().toInt() == id)
            m_list->selectRow(row);
}

// A failed query, a missing row and a null column all give a null value, which resultText() words
// as "geen bedrag". Any declarant other than 2 reads B_Totalen.
QVariant HostWindow::endTotal(qint32 declaration, GR_Aangever declarant) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(declarant == 2
                      ? QStringLiteral("SELECT GERESTITUEERDE FROM P_Totalen WHERE ID = :ID")
                      : QStringLiteral("SELECT GERESTITUEERDE FROM B_Totalen WHERE ID = :ID"));
    query.bindValue(QStringLiteral(":ID"), declaration);
    QVariant value;
    if (query.exec() && query.next())
        value = query.value(0);
    query.finish();
    // commit() is not const, hence the cast. As in reload(), ending the transaction lets the next
    // read see what the module has written since.
    if (m_db.driverName() == QLatin1String("QIBASE"))
        const_cast<QSqlDatabase&>(m_db).commit();
    return value;
}

// Without a selected declaration the module is not called, and the declarant comes back unchanged
// with the result line untouched.
GR_Aangever HostWindow::callModule(GR_Aangever declarant)
{
    const qint32 id = selectedDeclaration();
    if (id <= 0)
        return declarant;
    // The host passes its own window and where the module's window goes.
    const QPoint at = frameGeometry().topLeft() + QPoint(40, 40);
    const GR_Positie position{at.x(), at.y(), 0, 0};
    // The module receives pointers to this local and to position, which are valid only until the
    // call returns. The value stays 0 if the module writes nothing to it.
    GR_Aangever returned = 0;
    m_entry(declarant, id, static_cast<GR_Venster>(winId()), &position, &returned);
    showResult(returned);
    return returned;
}

// Both members are set before resultText(), which builds its text from them and not from its
// caller's arguments.
void HostWindow::showResult(GR_Aangever returned)
{
    m_lastReturned = returned;
    m_lastDeclaration = selectedDeclaration();
    m_result->setText(resultText());
}

// For a declaration with a partner, totals of 1234 and null, and 2 handed back, the text is
// "Gerestitueerd belastingplichtige: € 1.234; partner: geen bedrag. Laatst getoond: de partner."
QString HostWindow::resultText() const
{
    if (m_lastDeclaration <= 0)
        return {};
    const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
    const auto bedrag = [&](const QVariant& v) {
        return v.isNull() ? QStringLiteral("geen bedrag")
                          : QStringLiteral("€ ") + dutch.toString(v.toLongLong());
    };
    QString text = QStringLiteral("Gerestitueerd belastingplichtige: ") +
                   bedrag(endTotal(m_lastDeclaration, 1));
    bool partner = false;
    // Looked up by the remembered ID and not by the current selection, so the text keeps
    // describing the declaration last shown after another row is picked.
    for (int row = 0; row < m_list->rowCount(); ++row)
        if (m_list->item(row, 0)->text().toInt() == m_lastDeclaration)
            partner = m_list->item(row, 3)->text() == QLatin1String("J");
    if (partner)
        text += QStringLiteral("; partner: ") + bedrag(endTotal(m_lastDeclaration, 2));
    // Any value other than 1 or 2, such as the initial 0, leaves out the closing sentence.
    const QString getoond = m_lastReturned == 2   ? QStringLiteral("de partner")
                            : m_lastReturned == 1 ? QStringLiteral("de belastingplichtige")
                                                  : QString();
    if (!getoond.isEmpty())
        text += QStringLiteral(". Laatst getoond: ") + getoond + QLatin1Char('.');
    return text;
}
