// A MariaDB server of the test's own, for the faults that need a server to
// stop and start again: the shared test servers serve tests running in
// parallel and must stay up. A throwaway data folder, root over its socket,
// a free loopback port kept across restarts.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace testsupport {

class PrivateMariaDb
{
public:
    PrivateMariaDb();
    ~PrivateMariaDb();
    PrivateMariaDb(const PrivateMariaDb&) = delete;
    PrivateMariaDb& operator=(const PrivateMariaDb&) = delete;

    // Makes the data folder; `log` receives the installer's messages.
    bool install(std::string& log);
    // Starts the server on the same port and data folder each time; true
    // once it answers.
    bool start();
    // Stops it with SHUTDOWN (killed only when that does not end it).
    void stop();
    // Runs `sql` as root over the socket; true when it succeeded.
    bool rootSql(const QString& sql);
    // Creates database `name` with the host's schema, and the demo data when
    // `demoData`, and a user `name` with `password` for it over TCP and the
    // socket; true when it succeeded.
    bool createHostDatabase(const QString& name, const QString& password, bool demoData);

    int port() const { return m_port; }
    QString serverLog() const;

    // A loopback port nobody listens on: the kernel's choice for a socket
    // bound to port 0.
    static int freePort();

private:
    static QString user();
    QProcessEnvironment environment() const;

    QTemporaryDir m_dir;
    QString m_data;
    QString m_socket;
    int m_port = 0;
    std::unique_ptr<QProcess> m_server;
};

} // namespace testsupport
