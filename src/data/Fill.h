// Making sure a table holds the row of a declaration.
#pragma once

#include <cstdint>

namespace db {
class Table;
}

namespace data {

// Makes sure `table` holds a row whose "ID" is `id`: looks it up through the
// index "INDEX_" + the table name (opening the table when needed) and appends
// and posts a row holding only the ID when there is none. The table is left
// on that row. Failure: error box "Fout: Fill " + table name + "\n" + message
// (through the data module's errorMessage).
void Fill(db::Table* table, std::int32_t id);

} // namespace data
