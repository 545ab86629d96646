// What the MariaDB client library knows of a QMYSQL connection without asking
// the server: the id of the session it holds (a new one after it reconnected
// by itself, which drops every prepared statement) and whether the server
// has closed the socket while no statement ran. Both come from the library
// that Qt's driver loaded (libmariadb.so.3, libmariadb.dll); where it cannot
// be reached (another library, one without the functions) the answers say
// "unknown", and the caller then keeps no statement.
#pragma once

class QSqlDatabase;

namespace db {

class MySqlSession
{
public:
    // The session behind `database`, an open QMYSQL connection.
    explicit MySqlSession(const QSqlDatabase& database);

    // The server's id of the session; 0 when unknown.
    unsigned long id() const;
    // True when the socket has something to read or was closed while the
    // connection is idle: the server went away or ended the session.
    bool endedByServer() const;

private:
    void* m_mysql = nullptr;
};

} // namespace db
