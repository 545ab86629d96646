// A database server of the test's own, started by scripts/test-servers in a
// folder of the test, for the faults that need a server to end, start again
// or stop answering: the shared test servers serve tests running in
// parallel and must stay up. A restart keeps the port and the data.
#pragma once

#include "support/TestDatabase.h"

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TestServer
{
public:
    // A server for `engine`: Engine::FirebirdServer or Engine::MariaDB.
    explicit TestServer(Engine engine);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Starts it on fresh data and points this process's test databases
    // (TestDatabase of the same engine) at it; true once it answers.
    bool start();
    // Ends it cleanly; the data stays.
    bool stop();
    // Ends it at once (SIGKILL); the data stays.
    bool kill();
    // Stops it answering (SIGSTOP), and lets it answer again (SIGCONT).
    bool pause();
    bool resume();
    // Ends it if it runs and starts it again on the same port and data;
    // true once it answers.
    bool restart();

    Engine engine() const { return m_engine; }
    int port() const { return m_port; }
    // What the script and the server said last, for a failure's message.
    QString log() const { return m_log; }

private:
    bool run(const QString& command);

    Engine m_engine;
    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_started = false;
    QString m_log;
};

} // namespace testsupport
