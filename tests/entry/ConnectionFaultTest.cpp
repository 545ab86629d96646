// A call of the export whose database cannot be opened: the MariaDB server is
// down, or the Firebird file is missing, is no database, or is held by
// another process. The failure is reported with a clear text, the window
// shows without data and still closes, the host's window comes back and
// nothing is written.
#include "ModuleHarness.h"

#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QAbstractItemModel>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace testsupport;

void setIniValue(QStringList& ini, const QString& key, const QString& value)
{
    for (QString& line : ini)
        if (line.startsWith(key + QLatin1Char('=')))
            line = key + QLatin1Char('=') + value;
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Another process holding an embedded Firebird database open. With
// ServerMode Super an engine in a second process cannot open the file.
class FirebirdHolder
{
public:
    bool start(const QString& file, std::string& log)
    {
        m_isql.setProcessChannelMode(QProcess::MergedChannels);
        m_isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"),
                                                 QStringLiteral("SYSDBA"), file});
        if (!m_isql.waitForStarted(30000))
            return false;
        // Connected once it has answered a query over the file (a bounded
        // wait, not a measurement).
        m_isql.write("SELECT 'held' || 'open' FROM RDB$DATABASE;\n");
        QByteArray out;
        for (int i = 0; i < 300 && !out.contains("heldopen"); ++i) {
            m_isql.waitForReadyRead(100);
            out += m_isql.readAll();
            if (m_isql.state() == QProcess::NotRunning)
                break;
        }
        log = out.toStdString();
        return out.contains("heldopen");
    }
    ~FirebirdHolder()
    {
        if (m_isql.state() == QProcess::NotRunning)
            return;
        m_isql.write("quit;\n");
        m_isql.closeWriteChannel();
        if (!m_isql.waitForFinished(30000)) {
            m_isql.kill();
            m_isql.waitForFinished(10000);
        }
    }

private:
    QProcess m_isql;
};

struct Fault
{
    const char* name;
    Engine engine;
    // Changes the configuration file's lines and whatever the fault needs;
    // returns false (with `log`) when the fault could not be set up.
    std::function<bool(TestDatabase& db, QStringList& ini, std::string& log)> setUp;
    // The file the fault names, which must be left as it was (or absent).
    QString (*watchedFile)(TestDatabase& db);
};

QString missingFile(TestDatabase& db)
{
    return db.tempDir() + QStringLiteral("/weg.fdb");
}
QString textFile(TestDatabase& db)
{
    return db.tempDir() + QStringLiteral("/tekst.fdb");
}
QString hostFile(TestDatabase& db)
{
    return db.tempDir() + QStringLiteral("/host.fdb");
}
QString noFile(TestDatabase&)
{
    return {};
}

std::unique_ptr<FirebirdHolder> g_holder;

// A loopback port bound by this test and never listened on: a connection to
// it is refused at once, like one to a server that is down, and no other
// socket (a client's own outgoing one included) can take the port meanwhile.
class DeadPort
{
public:
    DeadPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            m_port = ntohs(addr.sin_port);
    }
    ~DeadPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

std::unique_ptr<DeadPort> g_deadPort;

bool serverDown(QStringList& ini, std::string& log)
{
    g_deadPort = std::make_unique<DeadPort>();
    if (g_deadPort->port() == 0) {
        log = "no free loopback port";
        return false;
    }
    setIniValue(ini, QStringLiteral("Port"), QString::number(g_deadPort->port()));
    return true;
}

std::vector<Fault> faults()
{
    return {
        {"MariaDbServerDown", Engine::MariaDB,
         [](TestDatabase&, QStringList& ini, std::string& log) { return serverDown(ini, log); },
         noFile},
        {"FirebirdServerDown", Engine::FirebirdServer,
         [](TestDatabase&, QStringList& ini, std::string& log) { return serverDown(ini, log); },
         noFile},
        {"FirebirdFileMissing", Engine::FirebirdEmbedded,
         [](TestDatabase& db, QStringList& ini, std::string&) {
             setIniValue(ini, QStringLiteral("Database"), missingFile(db));
             return true;
         },
         missingFile},
        {"FirebirdFileIsText", Engine::FirebirdEmbedded,
         [](TestDatabase& db, QStringList& ini, std::string&) {
             QFile f(textFile(db));
             if (!f.open(QIODevice::WriteOnly))
                 return false;
             f.write(QByteArray("Dit is geen database.\r\n").repeated(400));
             f.close();
             setIniValue(ini, QStringLiteral("Database"), textFile(db));
             return true;
         },
         textFile},
        {"FirebirdFileIsEmpty", Engine::FirebirdEmbedded,
         [](TestDatabase& db, QStringList& ini, std::string&) {
             QFile f(textFile(db));
             if (!f.open(QIODevice::WriteOnly))
                 return false;
             f.close();
             setIniValue(ini, QStringLiteral("Database"), textFile(db));
             return true;
         },
         textFile},
        {"FirebirdFileHeldByAnotherProcess", Engine::FirebirdEmbedded,
         [](TestDatabase& db, QStringList&, std::string& log) {
             // The fixture's own connection would keep the other process out.
             db.sql().close();
             g_holder = std::make_unique<FirebirdHolder>();
             return g_holder->start(hostFile(db), log);
         },
         // The other process writes the file itself: the rows tell.
         noFile},
    };
}

class ConnectionFault : public DemoDatabaseTest<Fault>
{
protected:
    Engine engine() const override { return GetParam().engine; }
    void TearDown() override
    {
        g_holder.reset();
        g_deadPort.reset();
        db.reset();
    }
};

TEST_P(ConnectionFault, IsReportedAndTheWindowShowsEmptyAndStillCloses)
{
    const Fault& fault = GetParam();
    const qint64 lines = db->scalar(QStringLiteral("SELECT COUNT(*) FROM Ontvangen")).toLongLong();
    const qint64 totals =
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM TotOntvangen")).toLongLong();
    const QString watched = fault.watchedFile(*db);
    std::string log;
    bool setUp = false;
    ModuleHarness module(*db, [&](QStringList& ini) { setUp = fault.setUp(*db, ini, log); });
    ASSERT_TRUE(setUp) << log;
    const bool existed = !watched.isEmpty() && QFile::exists(watched);
    const QByteArray before = existed ? fileHash(watched) : QByteArray();

    bool shown = false;
    const GR_Aangever returned = module.call(2, 1, [&](ui::TFrm_Hoofd& w) {
        shown = w.isVisible();
        EXPECT_FALSE(module.hostWindow().isVisible());
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 0);
        // Typing into the empty window takes nothing and breaks nothing.
        w.DBGrid_OntvRente->setFocus();
        pressKey(Qt::Key_Insert);
        typeLine(QStringLiteral("1"), QStringLiteral("niets"), QStringLiteral("5"));
        EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), 0);
        pressKey(Qt::Key_PageDown);
        pressKey(Qt::Key_PageUp);
        pressKey(Qt::Key_F12);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(returned, 2);
    EXPECT_TRUE(module.hostWindow().isVisible()) << "the host's window is restored";

    // Reported once the window opened, with the driver's own reason, and
    // only then: the empty window's keys and close report nothing more.
    const QStringList texts = module.boxTexts();
    ASSERT_FALSE(texts.isEmpty()) << "the failure is reported";
    EXPECT_EQ(texts.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.front().startsWith(
        QStringLiteral("Fout: Openen database\nKan geen verbinding maken met database")))
        << texts.join(QLatin1Char('|')).toStdString();
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(QStringLiteral("masterkey"))) << text.toStdString();
        for (const char* variable : {"GR_MYSQL_PASSWORD", "GR_FBSERVER_PASSWORD"}) {
            const QString password = qEnvironmentVariable(variable);
            if (!password.isEmpty()) {
                EXPECT_FALSE(text.contains(password)) << text.toStdString();
            }
        }
    }

    // Nothing written: the file the fault named is as it was, or still absent.
    g_holder.reset();
    if (!watched.isEmpty()) {
        EXPECT_EQ(QFile::exists(watched), existed) << watched.toStdString();
        if (existed) {
            EXPECT_EQ(fileHash(watched), before) << "the file is unchanged";
        }
    }
    if (!db->sql().isOpen()) {
        ASSERT_TRUE(db->sql().open());
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Ontvangen")).toLongLong(), lines);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM TotOntvangen")).toLongLong(), totals);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT GERESTITUEERDE FROM P_Totalen WHERE ID = 1"))
                  .toLongLong(),
              demo::EindTotaalPartner1);
}

INSTANTIATE_TEST_SUITE_P(Faults, ConnectionFault, ::testing::ValuesIn(faults()),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
