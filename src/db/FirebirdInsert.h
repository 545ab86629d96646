// An INSERT ... RETURNING of one key column, prepared once on a Firebird
// attachment and run again for every new row, each time in a transaction of
// its own that is committed at once.
//
// Qt's Firebird driver cannot do this: its prepared statement keeps the
// handle of the transaction it first ran in, so a second execution after
// that transaction was committed fails, and preparing the statement anew
// for every row is most of what a row costs on Firebird. This class talks
// to the client library on the attachment the Qt connection already holds.
//
// Values are bound in the order of the "?" placeholders: numbers as exact
// 64-bit integers or doubles, texts as UTF-8 for the database to convert,
// dates and times as ISO texts. A statement with a parameter or key of
// another kind (a blob, an array) is not prepared here; the caller then
// uses the Qt driver for it.
#pragma once

#include "db/Engine.h"

#include <QString>
#include <QVariant>

#include <memory>

class QSqlDatabase;

namespace db {

class FirebirdInsert : public PreparedInsert
{
public:
    // Prepares `sql` on the attachment of the open QIBASE connection `database`.
    // Returns nothing when the statement cannot be prepared or bound here
    // (the Qt driver then runs it and reports its own error, if any).
    static std::unique_ptr<FirebirdInsert> prepare(const QSqlDatabase& database,
                                                   const QString& sql);
    // The attachment's handle of the open QIBASE connection `database`; 0
    // when there is none.
    static unsigned long attachment(const QSqlDatabase& database);
    ~FirebirdInsert() override;
    FirebirdInsert(const FirebirdInsert&) = delete;
    FirebirdInsert& operator=(const FirebirdInsert&) = delete;

    bool run(const QVariantList& binds, QVariant& key, StatementError& error) override;

private:
    struct Impl;
    explicit FirebirdInsert(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// Cancels what the attachment is waiting for, as fb_cancel_operation with
// fb_cancel_abort does, from any thread; false when the client library is
// not loaded or refused it. `attachment` points to the attachment's
// isc_db_handle, whose type differs by platform (an unsigned int on 64-bit
// Linux, a pointer on 32-bit Windows), so this header need not include the
// client's.
bool cancelFirebirdOperation(void* attachment);

} // namespace db
