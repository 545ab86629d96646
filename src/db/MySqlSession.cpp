#include "db/MySqlSession.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#if !defined(_WIN32)
#include <dlfcn.h>
#include <poll.h>
#endif

namespace db {
namespace {

using ThreadId = unsigned long (*)(void*);
using Socket = int (*)(void*);

struct Client
{
    ThreadId threadId = nullptr;
    Socket socket = nullptr;
};

// Looked up once in the client library already loaded by the driver: the
// module adds no link to it.
const Client& client()
{
    static const Client found = [] {
        Client c;
#if !defined(_WIN32)
        void* library = dlopen("libmariadb.so.3", RTLD_NOW | RTLD_NOLOAD);
        void* scope = library ? library : RTLD_DEFAULT;
        c.threadId = reinterpret_cast<ThreadId>(dlsym(scope, "mysql_thread_id"));
        c.socket = reinterpret_cast<Socket>(dlsym(scope, "mysql_get_socket"));
        if (!c.threadId || !c.socket)
            c = Client{};
#endif
        return c;
    }();
    return found;
}

} // namespace

MySqlSession::MySqlSession(const QSqlDatabase& database)
{
    const QSqlDriver* driver = database.driver();
    if (!driver || !database.isOpen())
        return;
    const QVariant handle = driver->handle();
    // MYSQL is the client library's typedef of struct st_mysql.
    if (handle.isValid() &&
        (qstrcmp(handle.typeName(), "MYSQL*") == 0 || qstrcmp(handle.typeName(), "st_mysql*") == 0))
        m_mysql = *static_cast<void* const*>(handle.data());
}

unsigned long MySqlSession::id() const
{
    if (!m_mysql || !client().threadId)
        return 0;
    return client().threadId(m_mysql);
}

bool MySqlSession::endedByServer() const
{
#if !defined(_WIN32)
    if (!m_mysql || !client().socket)
        return true;
    const int fd = client().socket(m_mysql);
    if (fd < 0)
        return true;
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) != 0;
#else
    return true;
#endif
}

} // namespace db
