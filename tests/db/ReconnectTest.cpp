// Automatic reconnection after the MariaDB server restarts. The shared test
// servers serve tests running in parallel, so this test starts a MariaDB
// server of its own (throwaway data folder, root over its socket), stops it
// and starts it again on the same port and data folder.
#include "core/Errors.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Table.h"
#include "dbtools/HostDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class PrivateMariaDb
{
public:
    PrivateMariaDb()
    {
        m_dir.setAutoRemove(true);
        m_data = m_dir.path() + QStringLiteral("/data");
        m_socket = m_dir.path() + QStringLiteral("/mysql.sock");
        QDir().mkpath(m_data);
        m_port = freePort();
    }
    ~PrivateMariaDb() { stop(); }

    bool install(std::string& log)
    {
        QProcess p;
        p.start(QStringLiteral("mariadb-install-db"),
                {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + m_data,
                 QStringLiteral("--user=") + user(),
                 QStringLiteral("--auth-root-authentication-method=normal"),
                 QStringLiteral("--skip-test-db")});
        const bool ok = p.waitForFinished(120000) && p.exitCode() == 0;
        log = p.readAllStandardError().toStdString();
        return ok;
    }

    bool start()
    {
        m_server = std::make_unique<QProcess>();
        m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server->start(
            QStringLiteral("mariadbd"),
            {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + m_data,
             QStringLiteral("--socket=") + m_socket, QStringLiteral("--port=%1").arg(m_port),
             QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--user=") + user(),
             QStringLiteral("--skip-log-bin"), QStringLiteral("--character-set-server=utf8mb4"),
             QStringLiteral("--collation-server=utf8mb4_unicode_ci"),
             QStringLiteral("--log-error=") + m_dir.path() + QStringLiteral("/server.log")});
        if (!m_server->waitForStarted(30000))
            return false;
        // Ready when it answers over its socket (a bounded wait, not a
        // measurement).
        for (int i = 0; i < 600; ++i) {
            if (rootSql(QStringLiteral("SELECT 1")))
                return true;
            if (m_server->state() == QProcess::NotRunning)
                return false;
            QThread::msleep(100);
        }
        return false;
    }

    void stop()
    {
        if (!m_server || m_server->state() == QProcess::NotRunning)
            return;
        rootSql(QStringLiteral("SHUTDOWN"));
        if (!m_server->waitForFinished(60000)) {
            m_server->kill();
            m_server->waitForFinished(10000);
        }
    }

    bool rootSql(const QString& sql)
    {
        QProcess p;
        p.start(QStringLiteral("mariadb"),
                {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + m_socket,
                 QStringLiteral("-uroot"), QStringLiteral("-e"), sql});
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    int port() const { return m_port; }
    QString serverLog() const
    {
        QFile f(m_dir.path() + QStringLiteral("/server.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(3000)) : QString();
    }

private:
    // A loopback port nobody listens on: the kernel's choice for a socket
    // bound to port 0.
    static int freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return 0;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
        ::close(fd);
        return port;
    }

    static QString user() { return qEnvironmentVariable("USER", QStringLiteral("root")); }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/gerestitueerde-reconnect-XXXXXX")};
    QString m_data;
    QString m_socket;
    int m_port = 0;
    std::unique_ptr<QProcess> m_server;
};

QStringList parameters(int port)
{
    return {QStringLiteral("DriverID=MySQL"),    QStringLiteral("Server=127.0.0.1"),
            QStringLiteral("Port=%1").arg(port), QStringLiteral("Database=grt"),
            QStringLiteral("User_Name=grt"),     QStringLiteral("Password=herstart-7")};
}

qint64 countRows(db::Connection& c, const QString& where)
{
    return c.select(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ") + where, {})
        .front()
        .front()
        .toLongLong();
}

TEST(Reconnect, AfterAMariaDbRestartNothingIsLostOrDoubled)
{
    PrivateMariaDb server;
    ASSERT_NE(server.port(), 0);
    std::string log;
    ASSERT_TRUE(server.install(log)) << log;
    ASSERT_TRUE(server.start()) << server.serverLog().toStdString();
    QFile schema(hostdb::schemaFile(QStringLiteral("mysql")));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    ASSERT_TRUE(server.rootSql(
        QStringLiteral("CREATE DATABASE grt CHARACTER SET utf8mb4; "
                       "CREATE USER 'grt'@'127.0.0.1' IDENTIFIED BY 'herstart-7'; "
                       "CREATE USER 'grt'@'localhost' IDENTIFIED BY 'herstart-7'; "
                       "GRANT ALL PRIVILEGES ON grt.* TO 'grt'@'127.0.0.1'; "
                       "GRANT ALL PRIVILEGES ON grt.* TO 'grt'@'localhost'; USE grt; ") +
        QString::fromUtf8(schema.readAll())));

    db::Connection reconnecting;
    reconnecting.setParams(parameters(server.port()));
    reconnecting.setAutoReconnect(true);
    reconnecting.open();
    db::Connection plain; // without automatic reconnection
    plain.setParams(parameters(server.port()));
    plain.open();

    db::Table lines;
    lines.setConnection(&reconnecting);
    lines.setTableName(QStringLiteral("Ontvangen"));
    lines.open();
    lines.append();
    lines.fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(1);
    lines.post();
    db::Table plainLines;
    plainLines.setConnection(&plain);
    plainLines.setTableName(QStringLiteral("Ontvangen"));
    plainLines.open();

    server.stop();
    ASSERT_TRUE(server.start()) << server.serverLog().toStdString();

    // The first use after the restart: opened again, posted once.
    lines.append();
    lines.fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(2);
    lines.fieldByName(QStringLiteral("OMSCHRIJVING"))->setText(QStringLiteral("café €"));
    ASSERT_NO_THROW(lines.post());
    lines.refresh();
    EXPECT_EQ(lines.recordCount(), 2);
    lines.last();
    EXPECT_EQ(lines.fieldByName(QStringLiteral("OMSCHRIJVING"))->asString(),
              QStringLiteral("café €"));
    lines.edit();
    lines.fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(3);
    lines.post();

    db::Connection check;
    check.setParams(parameters(server.port()));
    check.open();
    EXPECT_EQ(countRows(check, QStringLiteral("BEDRAG = 1")), 1);
    EXPECT_EQ(countRows(check, QStringLiteral("BEDRAG = 3")), 1);
    EXPECT_EQ(countRows(check, QStringLiteral("1 = 1")), 2);
    // The text went over the reopened connection in the right character set.
    EXPECT_EQ(
        check.select(QStringLiteral("SELECT OMSCHRIJVING FROM Ontvangen WHERE BEDRAG = 3"), {})
            .front()
            .front()
            .toString(),
        QStringLiteral("café €"));

    // Without automatic reconnection the post fails, and the new row is
    // still there to post again: nothing lost.
    plainLines.append();
    plainLines.fieldByName(QStringLiteral("BEDRAG"))->setAsLargeInt(4);
    EXPECT_THROW(plainLines.post(), core::DatabaseError);
    EXPECT_EQ(plainLines.state(), db::DataSetState::Insert);
    EXPECT_EQ(plainLines.fieldByName(QStringLiteral("BEDRAG"))->asLargeInt(), 4);
    EXPECT_EQ(countRows(check, QStringLiteral("1 = 1")), 2);

    lines.close();
    plainLines.close();
    reconnecting.close();
    plain.close();
    check.close();
    server.stop();
}

} // namespace
