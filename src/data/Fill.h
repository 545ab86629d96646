// Making sure a table holds the row of a declaration.
#pragma once

#include <cstdint>
#include <functional>

namespace db {
class Table;
}

namespace data {

// Makes sure `table` holds a row whose "ID" is `id`: looks it up through the
// index "INDEX_" + the table name (opening the table when needed) and appends
// and posts a row holding only the ID when there is none; `fillNewRow`, when
// given, then runs in the same transaction, so that no other workstation
// ever reads the row before it is filled. The look-up and the insert run
// under the declaration's lock (underDeclarationLock), so two workstations
// opening the declaration at once make one row. The table is left on that
// row. Failure: error box "Fout: Fill " + table name + "\n" + message
// (through the data module's errorMessage); nothing of a row made then is
// kept.
void Fill(db::Table* table, std::int32_t id, const std::function<void()>& fillNewRow = {});

// Runs `work` in one transaction holding the write lock of the declaration's
// row `id` in the table `detail` hangs under (its master, through "ID"), as
// db::Connection::underRowLock does: whatever writes the declaration's rows
// of a detail table that way waits for, and then sees, what another
// workstation wrote the same way. For a table without a master table
// `work` simply runs, without a lock or a transaction of its own.
void underDeclarationLock(db::Table& detail, std::int64_t id, const std::function<void()>& work);

} // namespace data
