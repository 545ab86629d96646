#include "PlainWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace bench {
namespace {

QSqlQuery run(QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw std::runtime_error(
            (sql + QLatin1Char('\n') + query.lastError().text()).toStdString());
    for (int i = 0; i < binds.size(); ++i)
        query.bindValue(i, binds.at(i));
    if (!query.exec())
        throw std::runtime_error(
            (sql + QLatin1Char('\n') + query.lastError().text()).toStdString());
    return query;
}

// The lines in the order of the declaration's index (ID, NR), as the
// programmer who knows the table writes it: ordered by NR alone, Firebird
// walks the whole key index of a large table.
class LinesModel : public QSqlTableModel
{
public:
    using QSqlTableModel::QSqlTableModel;

protected:
    QString orderByClause() const override { return QStringLiteral("ORDER BY ID, NR"); }
};

} // namespace

PaintWatch::PaintWatch(QWidget* widget)
{
    widget->installEventFilter(this);
}

bool PaintWatch::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        m_painted = true;
    return false;
}

void PaintWatch::wait()
{
    // The paint runs inside the event processing that delivers it, so once
    // the flag is seen the widget has painted.
    const QDeadlineTimer deadline(10000);
    while (!m_painted && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!m_painted)
        throw std::runtime_error("the window was not painted");
}

PlainTimes plainCall(QSqlDatabase& db, const PlainCall& call, Clock::time_point start)
{
    PlainTimes times;
    const qint64 id = call.declaration;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Gerestitueerde bedragen"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* header = new QLabel(&dialog);
    layout->addWidget(header);
    auto* view = new QTableView(&dialog);
    layout->addWidget(view);
    QLineEdit* totals[5];
    for (QLineEdit*& edit : totals) {
        edit = new QLineEdit(&dialog);
        edit->setReadOnly(true);
        layout->addWidget(edit);
    }

    QSqlQuery declaration =
        run(db,
            QStringLiteral("SELECT CORRESP_NAAM, P_NAAM, FISCAAL_PARTNER FROM Belplichtige "
                           "WHERE ID = ?"),
            {id});
    if (declaration.next())
        header->setText(declaration.value(call.declarant == 1 ? 0 : 1).toString());

    auto* model = new LinesModel(&dialog, db);
    // The model quotes the name: Firebird keeps unquoted names in upper case.
    model->setTable(db.driverName() == QLatin1String("QIBASE") ? QStringLiteral("ONTVANGEN")
                                                               : QStringLiteral("Ontvangen"));
    // Numbers of the program's own, not input: the filter is SQL text.
    model->setFilter(QStringLiteral("ID = %1 AND AANGEVER = '%2'").arg(id).arg(call.declarant));
    if (!model->select())
        throw std::runtime_error(model->lastError().text().toStdString());
    // Every line, as the grid's scroll bar and row count must show them.
    while (model->canFetchMore())
        model->fetchMore();
    view->setModel(model);

    QSqlQuery sums =
        run(db,
            QStringLiteral("SELECT T_CAT1, T_CAT2, T_CAT3, T_CAT4 FROM %1 WHERE ID = ?")
                .arg(call.declarant == 1 ? QStringLiteral("TotOntvangen")
                                         : QStringLiteral("P_TotOntvangen")),
            {id});
    qint64 sum = 0;
    if (sums.next()) {
        for (int c = 0; c < 4; ++c) {
            totals[c]->setText(sums.value(c).toString());
            sum += sums.value(c).toLongLong();
        }
    }
    totals[4]->setText(QString::number(sum));
    qint64 endTotalKey = -1;
    for (const char* table : {"B_Totalen", "P_Totalen"}) {
        QSqlQuery end = run(
            db, QStringLiteral("SELECT NR, GERESTITUEERDE FROM %1 WHERE ID = ?").arg(table), {id});
        if (end.next() && (table[0] == 'B') == (call.declarant == 1))
            endTotalKey = end.value(0).toLongLong();
    }

    new QShortcut(QKeySequence(Qt::Key_F12), &dialog, &dialog, &QDialog::accept);
    dialog.resize(call.size);
    PaintWatch watch(view->viewport());
    dialog.show();
    watch.wait();
    if (call.scrollToBottom) {
        watch.reset();
        view->scrollToBottom();
        // Painted at the end whether or not the scroll itself asked for it.
        view->viewport()->update();
        watch.wait();
    }
    times.paintedMs = millisecondsBetween(start, Clock::now());
    times.rows = model->rowCount();

    if (call.closeByF12) {
        QTest::keyClick(&dialog, Qt::Key_F12);
        if (dialog.isVisible())
            throw std::runtime_error("F12 did not close the plain window");
        if (endTotalKey >= 0)
            run(db,
                QStringLiteral("UPDATE %1 SET GERESTITUEERDE = ? WHERE NR = ?")
                    .arg(call.declarant == 1 ? QStringLiteral("B_Totalen")
                                             : QStringLiteral("P_Totalen")),
                {sum, endTotalKey});
    }
    return times;
}

} // namespace bench
