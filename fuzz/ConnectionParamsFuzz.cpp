// db::Connection's handling of its "key=value" parameters: looking entries
// up, and opening with whatever further keys a configuration file may hold.
// The server, port and database are always replaced by a loopback port on
// which nothing listens (a socket of this process, bound and not listening),
// so every open fails fast without leaving the machine; the failure must be a
// DatabaseError whose text never holds the password.
#include "FuzzSupport.h"

#include "config/ConnectionSetup.h"
#include "core/Errors.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int closedPort = 0;

int bindWithoutListening()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("socket");
        std::abort();
    }
    return ntohs(address.sin_port); // the socket stays open for the process's life
}

std::string keyOf(const std::string& entry)
{
    std::string key = entry.substr(0, entry.find('='));
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

bool validUtf8(const std::string& s)
{
    return QString::fromStdString(s).toStdString() == s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    closedPort = bindWithoutListening();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> lines = fuzzsupport::lines(fuzzsupport::asText(data, size));

    db::Connection connection;
    connection.params() = lines;
    // Looking up: the first entry with the key, compared with case.
    for (const std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || !validUtf8(line))
            continue;
        const QString key = QString::fromStdString(line.substr(0, eq));
        FUZZ_CHECK(connection.hasParam(key));
        if (key == QLatin1String("DriverID"))
            FUZZ_CHECK(connection.driverId() == connection.param(key));
    }
    bool allValid = true;
    for (const std::string& line : lines)
        allValid = allValid && validUtf8(line);
    if (allValid)
        FUZZ_CHECK(connection.paramList().size() == qsizetype(lines.size()));

    try {
        (void)config::DriverIDUitParams(connection.params());
    } catch (const core::Exception&) {
    }

    // Opening: the input's other keys, with an address that refuses at once.
    const std::string password = "Fuzz-Geheim-7319";
    std::vector<std::string> params;
    std::string driver = "MySQL";
    for (const std::string& line : lines) {
        const std::string key = keyOf(line);
        if (key == "driverid") {
            driver = (line.find("FB") != std::string::npos) ? "FB" : "MySQL";
            continue;
        }
        if (key == "server" || key == "port" || key == "database" || key == "user_name" ||
            key == "password" || key == "protocol")
            continue;
        params.push_back(line);
    }
    params.insert(params.begin(),
                  {"DriverID=" + driver, "Server=127.0.0.1", "Port=" + std::to_string(closedPort),
                   "Database=/nonexistent/fuzz.fdb", "User_Name=fuzz", "Password=" + password});
    connection.params() = params;
    connection.setAutoReconnect(size % 2 == 1);
    try {
        connection.open();
        fuzzsupport::violated("a connection to a port where nothing listens was opened");
    } catch (const core::DatabaseError& e) {
        FUZZ_CHECK(std::string(e.what()).find(password) == std::string::npos);
    }
    FUZZ_CHECK(!connection.connected());
    FUZZ_CHECK(connection.driverOptions().indexOf(QString::fromStdString(password)) < 0);
    // No value adds a driver option of its own: each option is one the
    // connection knows, with at most one "=".
    static const QStringList known = {
        QStringLiteral("CLIENT_FOUND_ROWS"),         QStringLiteral("MYSQL_OPT_RECONNECT"),
        QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT"), QStringLiteral("MYSQL_OPT_READ_TIMEOUT"),
        QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT"),   QStringLiteral("CLIENT_COMPRESS"),
        QStringLiteral("ISC_DPB_SQL_ROLE_NAME")};
    const QString options = connection.driverOptions();
    if (!options.isEmpty()) {
        for (const QString& option : options.split(QLatin1Char(';'))) {
            FUZZ_CHECK(option.count(QLatin1Char('=')) <= 1);
            FUZZ_CHECK(known.contains(option.section(QLatin1Char('='), 0, 0)));
        }
    }
    return 0;
}
