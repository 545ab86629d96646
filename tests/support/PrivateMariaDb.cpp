/*
 * Runs a throwaway MariaDB server by calling three external programs: mariadb-install-db fills the
 * data folder, mariadbd serves it, and the mariadb client carries each SQL text. The order of
 * calls is install, start, SQL, then stop, and start may follow stop again. The data folder,
 * socket, log and port are fixed when the object is made, so a restarted server comes back with
 * the same data at the same address. Failures are reported by return value, with the server's log
 * for the details.
 */
#include "support/PrivateMariaDb.h"

#include "dbtools/HostDatabase.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

#if defined(_WIN32)
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace testsupport {

PrivateMariaDb::PrivateMariaDb()
    : m_dir(QDir::tempPath() + QStringLiteral("/gerestitueerde-mariadb-XXXXXX"))
{
    m_dir.setAutoRemove(true);
    m_data = m_dir.path() + QStringLiteral("/data");
    m_socket = m_dir.path() + QStringLiteral("/mysql.sock");
    QDir().mkpath(m_data);
    // Servers of parallel tests must not share temporary files (the default
    // folder /tmp): each has its own.
    QDir().mkpath(m_dir.path() + QStringLiteral("/tmp"));
    // Picked once here and not in start(), so a client set up with port() still reaches the server
    // after a restart.
    m_port = freePort();
}

// The body runs before the members are destroyed, so the server has been told to end before m_dir
// deletes the data folder under it.
PrivateMariaDb::~PrivateMariaDb()
{
    stop();
}

bool PrivateMariaDb::install(std::string& log)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(QStringLiteral("mariadb-install-db"),
            {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + m_data,
             QStringLiteral("--user=") + user(),
             QStringLiteral("--auth-root-authentication-method=normal"),
             QStringLiteral("--skip-test-db")});
    // waitForFinished is false both when the program cannot be started and when two minutes pass.
    // `log` is filled in either case.
    const bool ok = p.waitForFinished(120000) && p.exitCode() == 0;
    log = p.readAllStandardError().toStdString();
    return ok;
}

bool PrivateMariaDb::start()
{
    // Replaces the QProcess of an earlier run. Call stop() first, because destroying a QProcess
    // kills a program that is still running.
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server->setProcessEnvironment(environment());
    m_server->start(
        QStringLiteral("mariadbd"),
        {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + m_data,
         QStringLiteral("--socket=") + m_socket, QStringLiteral("--port=%1").arg(m_port),
         QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--user=") + user(),
         QStringLiteral("--skip-log-bin"),
         QStringLiteral("--tmpdir=") + m_dir.path() + QStringLiteral("/tmp"),
         QStringLiteral("--character-set-server=utf8mb4"),
         QStringLiteral("--collation-server=utf8mb4_unicode_ci"),
         QStringLiteral("--log-error=") + m_dir.path() + QStringLiteral("/server.log")});
    if (!m_server->waitForStarted(30000))
        return false;
    // Ready when it answers over its socket (a bounded wait, not a
    // measurement).
    for (int i = 0; i < 600; ++i) {
        // The pauses alone add up to 60 seconds (600 times 100 ms); the time each client call
        // takes comes on top.
        if (rootSql(QStringLiteral("SELECT 1")))
            return true;
        if (m_server->state() == QProcess::NotRunning)
            return false;
        QThread::msleep(100);
    }
    return false;
}

void PrivateMariaDb::stop()
{
    // Makes a call before the first start, or a second call in a row, do nothing.
    if (!m_server || m_server->state() == QProcess::NotRunning)
        return;
    // The result is ignored: whether the process ends within the next minute decides if it is
    // killed.
    rootSql(QStringLiteral("SHUTDOWN"));
    if (!m_server->waitForFinished(60000)) {
        m_server->kill();
        m_server->waitForFinished(10000);
    }
}

// Each call is a new client process and session, so a USE or a session variable does not last into
// the next call.
bool PrivateMariaDb::rootSql(const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("mariadb"),
            {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + m_socket,
             QStringLiteral("-uroot"), QStringLiteral("-e"), sql});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PrivateMariaDb::createHostDatabase(const QString& name, const QString& password, bool demoData)
{
    // Schema and demo data are appended to this text and sent in one call, because the USE at its
    // end holds for that session alone. `name` is pasted in as a bare identifier and `password`
    // between single quotes, so both must be plain words.
    QString sql = QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4; "
                                 "CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'; "
                                 "CREATE USER '%1'@'localhost' IDENTIFIED BY '%2'; "
                                 "GRANT ALL PRIVILEGES ON %1.* TO '%1'@'127.0.0.1'; "
                                 "GRANT ALL PRIVILEGES ON %1.* TO '%1'@'localhost'; USE %1; ")
                      .arg(name, password);
    QStringList files{hostdb::schemaFile(QStringLiteral("mysql"))};
    if (demoData)
        files << hostdb::demoDataFile();
    for (const QString& file : files) {
        QFile f(file);
        // Nothing has been sent yet, so an unreadable file leaves the server unchanged.
        if (!f.open(QIODevice::ReadOnly))
            return false;
        sql += QString::fromUtf8(f.readAll());
    }
    return rootSql(sql);
}

QString PrivateMariaDb::serverLog() const
{
    QFile f(m_dir.path() + QStringLiteral("/server.log"));
    // Keeps the last 3000 bytes, where the reason for a failed start is likely to be; empty when
    // there is no log yet.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(3000)) : QString();
}

// Returns 0 when no socket or port could be had.
int PrivateMariaDb::freePort()
{
#if defined(_WIN32)
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return 0;
    const SOCKET fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd == INVALID_SOCKET) {
        WSACleanup();
        return 0;
    }
    int len = sizeof(sockaddr_in);
#else
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    socklen_t len = sizeof(sockaddr_in);
#endif
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname then reads the choice back, in network byte
    // order.
    addr.sin_port = 0;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
#if defined(_WIN32)
    ::closesocket(fd);
    WSACleanup();
#else
    ::close(fd);
#endif
    return port;
}

QProcessEnvironment PrivateMariaDb::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), m_dir.path() + QStringLiteral("/tmp"));
    return env;
}

QString PrivateMariaDb::user()
{
    // Without USER the fallback names root outright, since mariadbd refuses to run as root unless
    // told to by --user.
    return qEnvironmentVariable("USER", QStringLiteral("root"));
}

} // namespace testsupport
