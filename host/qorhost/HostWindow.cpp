#include "HostWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

HostWindow::HostWindow(QSqlDatabase db, GR_GetGerestitueerdeFn entry, QWidget* parent)
    : QMainWindow(parent), m_db(std::move(db)), m_entry(entry)
{
    setObjectName(QStringLiteral("QorHost"));
    setWindowTitle(QStringLiteral("Qor IB 2017 — demo host"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_list = new QTableWidget(0, 4, central);
    m_list->setObjectName(QStringLiteral("Declarations"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Belastingplichtige"),
                                       QStringLiteral("Partner"),
                                       QStringLiteral("Fiscaal partner")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    m_belastingplichtige =
        new QPushButton(QStringLiteral("Gerestitueerde bedragen belastingplichtige…"));
    m_belastingplichtige->setObjectName(QStringLiteral("CallBelastingplichtige"));
    m_partner = new QPushButton(QStringLiteral("Gerestitueerde bedragen partner…"));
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
    reload();
}

void HostWindow::reload()
{
    const qint32 keep = selectedDeclaration();
    m_list->setRowCount(0);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT ID, CORRESP_NAAM, P_NAAM, FISCAAL_PARTNER FROM Belplichtige ORDER BY ID"))) {
        m_result->setText(QStringLiteral("Cannot read the declarations: ") +
                          query.lastError().text());
        return;
    }
    while (query.next()) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        for (int column = 0; column < 4; ++column)
            m_list->setItem(row, column,
                            new QTableWidgetItem(query.value(column).toString().trimmed()));
    }
    query.finish();
    if (m_db.driverName() == QLatin1String("QIBASE"))
        m_db.commit(); // end the reading transaction, so the next read sees the module's writes
    if (keep > 0)
        selectDeclaration(keep);
    else if (m_list->rowCount() > 0)
        m_list->selectRow(0);
}

qint32 HostWindow::selectedDeclaration() const
{
    const auto rows =
        m_list->selectionModel() ? m_list->selectionModel()->selectedRows() : QModelIndexList{};
    if (rows.isEmpty())
        return 0;
    return m_list->item(rows.first().row(), 0)->text().toInt();
}

void HostWindow::selectDeclaration(qint32 id)
{
    for (int row = 0; row < m_list->rowCount(); ++row)
        if (m_list->item(row, 0)->text().toInt() == id)
            m_list->selectRow(row);
}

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
    if (m_db.driverName() == QLatin1String("QIBASE"))
        const_cast<QSqlDatabase&>(m_db).commit();
    return value;
}

GR_Aangever HostWindow::callModule(GR_Aangever declarant)
{
    const qint32 id = selectedDeclaration();
    if (id <= 0)
        return declarant;
    // The host passes its own window and where the module's window goes.
    const QPoint at = frameGeometry().topLeft() + QPoint(40, 40);
    const GR_Positie position{at.x(), at.y(), 0, 0};
    GR_Aangever returned = 0;
    m_entry(declarant, id, static_cast<GR_Venster>(winId()), &position, &returned);
    showResult(returned);
    return returned;
}

void HostWindow::showResult(GR_Aangever returned)
{
    const qint32 id = selectedDeclaration();
    const auto text = [](const QVariant& v) {
        return v.isNull() ? QStringLiteral("(leeg)") : v.toString();
    };
    m_result->setText(QStringLiteral("Aangifte %1: laatst getoonde aangever %2; "
                                     "B_Totalen.GERESTITUEERDE = %3; P_Totalen.GERESTITUEERDE = %4")
                          .arg(id)
                          .arg(returned)
                          .arg(text(endTotal(id, 1)), text(endTotal(id, 2))));
}
