#include "data/Fill.h"

#include "core/Errors.h"
#include "data/TDataModule1.h"
#include "db/Field.h"
#include "db/Table.h"

namespace data {

void Fill(db::Table* table, std::int32_t id)
{
    if (!table)
        return;
    try {
        table->setIndexName(QStringLiteral("INDEX_") + table->tableName());
        if (!table->active())
            table->open();
        table->setKey();
        table->fieldByName(QStringLiteral("ID"))->setValue(QVariant(qint64(id)));
        if (!table->gotoKey()) {
            table->append();
            table->fieldByName(QStringLiteral("ID"))->setValue(QVariant(qint64(id)));
            table->post();
            table->refresh();
        }
    } catch (const std::exception& e) {
        // A row that could not be stored is no totals row: it must not stand
        // in for one.
        try {
            if (table->editing())
                table->cancel();
        } catch (...) {
        }
        showErrorMessage(QStringLiteral("Fout: Fill ") + table->tableName() + QStringLiteral("\n") +
                         QString::fromStdString(core::innermostMessage(e)));
    }
}

} // namespace data
