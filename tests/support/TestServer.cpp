/*
 * Runs the test server script once per command and turns its exit status into a bool. start() must
 * come first: it reads the env file found in the server's folder and publishes its lines as
 * environment variables, from which the port is taken too. The other commands pass the same folder
 * and server name, so they act on that same server.
 */
#include "support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace testsupport {
namespace {

QString serverName(Engine engine)
{
    return engine == Engine::MariaDB ? QStringLiteral("mariadb") : QStringLiteral("firebird");
}

} // namespace

TestServer::TestServer(Engine engine)
    : m_engine(engine), m_dir(QDir::tempPath() + QStringLiteral("/gerestitueerde-server-XXXXXX"))
{
}

TestServer::~TestServer()
{
    if (m_started)
        run(QStringLiteral("stop"));
}

bool TestServer::run(const QString& command)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(GR_TEST_SERVERS_SCRIPT), {command, m_dir.path(), serverName(m_engine)});
    // A bounded wait: a start waits at most 30 seconds for its server.
    const bool ok =
        p.waitForFinished(90000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Read before the kill below, so a script that overran its time still leaves its output so far
    // in the log.
    m_log = QString::fromLocal8Bit(p.readAll());
    if (!ok)
        p.kill();
    return ok;
}

bool TestServer::start()
{
    if (!m_dir.isValid() || !run(QStringLiteral("start")))
        return false;
    // Set before the env file is read: if that fails, start() returns false but the destructor
    // still runs the stop command.
    m_started = true;
    QFile env(m_dir.path() + QStringLiteral("/env"));
    if (!env.open(QIODevice::ReadOnly))
        return false;
    // "export NAME=value" lines, made into this process's environment so
    // that TestDatabase makes its databases on this server.
    static const QRegularExpression line(QStringLiteral("^export ([A-Z_]+)=(.*)$"));
    for (const QString& l : QString::fromLocal8Bit(env.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch())
            continue;
        qputenv(m.captured(1).toLocal8Bit().constData(), m.captured(2).toLocal8Bit());
        // A line such as "export DB_PORT=3307" makes the port 3307; text that is no number gives
        // 0, and start() then returns false.
        if (m.captured(1).endsWith(QLatin1String("_PORT")))
            m_port = m.captured(2).toInt();
    }
    return m_port != 0;
}

bool TestServer::stop()
{
    return run(QStringLiteral("stop"));
}

bool TestServer::kill()
{
    return run(QStringLiteral("kill"));
}

bool TestServer::pause()
{
    return run(QStringLiteral("pause"));
}

bool TestServer::resume()
{
    return run(QStringLiteral("resume"));
}

bool TestServer::restart()
{
    return run(QStringLiteral("restart"));
}

} // namespace testsupport
