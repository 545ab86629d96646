#include "data/Fill.h"

#include "core/Errors.h"
#include "data/TDataModule1.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "db/Table.h"

namespace data {

void underDeclarationLock(db::Table& detail, std::int64_t id, const std::function<void()>& work)
{
    db::Connection* connection = detail.connection();
    if (!connection)
        throw core::DatabaseError(detail.objectName().toStdString() + ": geen verbinding");
    const db::DataSource* source = detail.masterSource();
    const auto* master = source ? qobject_cast<const db::Table*>(source->dataSet()) : nullptr;
    if (master)
        connection->underRowLock(master->tableName(), QStringLiteral("ID"), QVariant(qint64(id)),
                                 work);
    else
        work();
}

void Fill(db::Table* table, std::int32_t id, const std::function<void()>& fillNewRow)
{
    if (!table)
        return;
    auto findRow = [&] {
        table->setKey();
        table->fieldByName(QStringLiteral("ID"))->setValue(QVariant(qint64(id)));
        return table->gotoKey();
    };
    try {
        table->setIndexName(QStringLiteral("INDEX_") + table->tableName());
        if (!table->active())
            table->open();
        if (!findRow()) {
            bool made = false;
            // Read again under the lock: another workstation may have made
            // the row since the table was opened.
            underDeclarationLock(*table, id, [&] {
                table->refresh();
                made = false;
                if (findRow())
                    return;
                table->append();
                table->fieldByName(QStringLiteral("ID"))->setValue(QVariant(qint64(id)));
                table->post();
                made = true;
                if (fillNewRow)
                    fillNewRow();
            });
            if (made) {
                // What fillNewRow stored in the row.
                table->refresh();
                findRow();
            }
        }
    } catch (const std::exception& e) {
        // A row that could not be stored is no totals row: it must not stand
        // in for one, and neither may a row whose transaction was undone.
        try {
            if (table->editing())
                table->cancel();
            if (table->active())
                table->refresh();
        } catch (...) {
        }
        showErrorMessage(QStringLiteral("Fout: Fill ") + table->tableName() + QStringLiteral("\n") +
                         QString::fromStdString(core::innermostMessage(e)));
    }
}

} // namespace data
