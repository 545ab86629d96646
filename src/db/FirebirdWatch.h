// What bounds a Firebird connection's waits for a server that stops
// answering. Qt's Firebird driver passes neither a connect nor a read
// timeout to the client library, and the library has no read timeout at
// all: a statement would wait for a stopped server without end.
//
// FirebirdWatch breaks a statement's wait off from a thread of its own: when
// the statement has not come back within the read timeout, it cancels the
// attachment's operation with fb_cancel_abort, which closes the
// attachment's network connection; the waiting call then fails as on a lost
// connection (SQLCODE -902). The statement's transaction was not committed
// (or its commit got no answer), as with any lost connection.
//
// firebirdServerAnswers asks a server whether it answers at all before a
// lost connection is made anew: the client library's attach waits its own
// ConnectionTimeout (180 seconds by default) for a server that accepts the
// network connection but does not answer.
#pragma once

#include "db/Engine.h"

#include <memory>

namespace db {

class FirebirdWatch final : public StatementWatch
{
public:
    explicit FirebirdWatch(int seconds);
    ~FirebirdWatch() override;
    FirebirdWatch(const FirebirdWatch&) = delete;
    FirebirdWatch& operator=(const FirebirdWatch&) = delete;

    void arm(const QSqlDatabase& database) override;
    bool disarm() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Whether a Firebird server on `host` and `port` (0: the default, 3050)
// answers within `seconds`: it takes a network connection and, told to
// disconnect, closes it. An empty host (an embedded database, or one whose
// server stands in the database name) counts as answering, and so does a
// server on Windows, where it is not asked.
bool firebirdServerAnswers(const QString& host, int port, int seconds);

} // namespace db
