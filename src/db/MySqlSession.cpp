#include "db/MySqlSession.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#if defined(_WIN32)
// Brings windows.h after it, as Winsock wants it.
#include <winsock2.h>
#else
#include <dlfcn.h>
#include <poll.h>
#endif

namespace db {
namespace {

#if defined(_WIN32)
// The client library's functions use the Windows API's convention there, and
// its socket is a Windows socket.
#define GR_MYSQL_CALL __stdcall
using SocketHandle = SOCKET;
#else
#define GR_MYSQL_CALL
using SocketHandle = int;
#endif

using ThreadId = unsigned long(GR_MYSQL_CALL*)(void*);
using Socket = SocketHandle(GR_MYSQL_CALL*)(void*);

struct Client
{
    ThreadId threadId = nullptr;
    Socket socket = nullptr;
};

#if defined(_WIN32)
template <typename Function> Function procedure(HMODULE library, const char* name)
{
    // By way of void (*)(), from which a cast to the function's real type
    // draws no warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}
#endif

// Looked up once in the client library already loaded by the driver: the
// module adds no link to it. The lookup keeps the library loaded (a counted
// reference, never given back), so the functions stay valid even if the
// driver's plug-in goes.
const Client& client()
{
    static const Client found = [] {
        Client c;
#if defined(_WIN32)
        HMODULE library = nullptr;
        if (GetModuleHandleExW(0, L"libmariadb.dll", &library)) {
            c.threadId = procedure<ThreadId>(library, "mysql_thread_id");
            c.socket = procedure<Socket>(library, "mysql_get_socket");
        }
#else
        void* library = dlopen("libmariadb.so.3", RTLD_NOW | RTLD_NOLOAD);
        void* scope = library ? library : RTLD_DEFAULT;
        c.threadId = reinterpret_cast<ThreadId>(dlsym(scope, "mysql_thread_id"));
        c.socket = reinterpret_cast<Socket>(dlsym(scope, "mysql_get_socket"));
#endif
        // Half a client is none: a session that cannot be checked for a
        // closed socket must not count as known.
        if (!c.threadId || !c.socket)
            c = Client{};
        return c;
    }();
    return found;
}

// Whether the socket has something to read or was closed, without waiting;
// no socket, or one that cannot be asked, counts as closed. On Windows a
// named pipe's or shared memory's handle comes back in a socket's place: the
// poll fails on it.
bool readableOrClosed(SocketHandle socket)
{
#if defined(_WIN32)
    if (socket == INVALID_SOCKET)
        return true;
    WSAPOLLFD p{};
    p.fd = socket;
    p.events = POLLRDNORM;
    return WSAPoll(&p, 1, 0) != 0;
#else
    if (socket < 0)
        return true;
    pollfd p{socket, POLLIN, 0};
    return poll(&p, 1, 0) != 0;
#endif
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
    if (!m_mysql || !client().socket)
        return true;
    return readableOrClosed(client().socket(m_mysql));
}

} // namespace db
