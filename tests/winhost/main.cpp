// winhost: the module's 32-bit Windows host for the tests. Started as
//   winhost -configsmap=<folder> --module=<Gerestitueerde.dll> [--script=<folder>]
//           [--plainhost=<plainhost.exe>] [--stress=<runs>]
// it plays the demo's scripted session once on the Firebird test server and
// once on the MariaDB test server (scripts/test-servers; their GR_* variables
// name them), each time as the real host does it: a host database, the host's
// configuration file in the folder its command line names, the DLL loaded
// with LoadLibrary, the export found with GetProcAddress and called with the
// host's register convention, the DLL freed again; then, on the same
// database, the plain host (plainhost.exe, without Qt) loads the same module
// path in a process of its own. It checks the export table, the registers
// after every call and the database afterwards, and prints "N passed, N
// failed". With --stress=N it runs only the plain host's typed two-call case,
// N times, and counts the runs that hung.
#include "HostWindow.h"
#include "RegisterCall.h"
#include "ScriptedSession.h"

#include "config/Password.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTimer>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

namespace {

int g_passed = 0;
int g_failed = 0;

void check(bool ok, const QString& what)
{
    if (ok) {
        ++g_passed;
    } else {
        ++g_failed;
        std::printf("FAILED: %s\n", qPrintable(what));
    }
    std::fflush(stdout);
}

QString argumentValue(const QString& name)
{
    QString value;
    const QString prefix = QStringLiteral("--") + name + QLatin1Char('=');
    for (const QString& arg : QCoreApplication::arguments())
        if (arg.startsWith(prefix))
            value = arg.mid(prefix.size());
    return value;
}

QString configFolder()
{
    for (const QString& arg : QCoreApplication::arguments())
        if (arg.toLower().startsWith(QLatin1String("-configsmap=")))
            return arg.mid(12);
    return {};
}

// The export as the host sees it: a routine in the register convention.
void* g_export = nullptr;
int g_calls = 0;

void callThroughRegisters(GR_Aangever declarant, int32_t declaration, GR_Venster hostWindow,
                          const GR_Positie* position, GR_Aangever* result)
{
    gr_call_register_convention(g_export, declarant, declaration,
                                static_cast<std::uint32_t>(hostWindow), position, result);
    ++g_calls;
    const RegisterCheck& r = gr_register_check;
    check(r.espAfter == r.espBefore,
          QStringLiteral("call %1: the callee removed exactly 8 bytes (ESP off by %2)")
              .arg(g_calls)
              .arg(static_cast<qint64>(r.espAfter) - static_cast<qint64>(r.espBefore)));
    check(r.ebxAfter == 0x5EED0001 && r.esiAfter == 0x5EED0002 && r.ediAfter == 0x5EED0003,
          QStringLiteral("call %1: EBX, ESI and EDI are preserved").arg(g_calls));
    check(r.ebpAfter == r.ebpBefore, QStringLiteral("call %1: EBP is preserved").arg(g_calls));
}

// The names in the loaded DLL's export table.
QStringList exportedNames(HMODULE module)
{
    const auto* base = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    QStringList names;
    if (dir.VirtualAddress == 0)
        return names;
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names << QString::fromLatin1(reinterpret_cast<const char*>(base + nameRvas[i]));
    if (exports->NumberOfFunctions != exports->NumberOfNames)
        names << QStringLiteral("(%1 entries in all)").arg(exports->NumberOfFunctions);
    return names;
}

// The host's configuration files for `db`, with the password in its stored form.
bool writeConfiguration(const QString& folder, const testsupport::TestDatabase& db)
{
    QStringList lines{QStringLiteral("[QorIB]"), QStringLiteral("Netwerk=N"),
                      QStringLiteral("[DBConnection]")};
    for (const auto& [key, value] : db.connectionParameters())
        lines << key + QLatin1Char('=') +
                     (key == QLatin1String("Password")
                          ? QString::fromStdString(config::VerhulWachtwoord(value.toStdString()))
                          : value);
    for (const char* year : {"2016", "2017", "2018"}) {
        QFile ini(folder + QStringLiteral("/QorIB%1Config.ini").arg(QLatin1String(year)));
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        ini.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }
    return true;
}

// The plain host beside this program, or the one --plainhost names.
QString plainHostPath()
{
    QString path = argumentValue(QStringLiteral("plainhost"));
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath() + QStringLiteral("/plainhost.exe");
    return QDir::toNativeSeparators(path);
}

// Runs the plain host with `arguments` and the host's configuration folder,
// with only the system's folders on its PATH, and waits for it at most
// `timeoutMs`. Returns its exit status; WAIT_TIMEOUT when it had to be ended.
DWORD runPlainHostProcess(const QString& folder, const QString& modulePath,
                          const QString& arguments, DWORD timeoutMs = 240000)
{
    const std::wstring exe = plainHostPath().toStdWString();
    std::wstring commandLine = L"\"" + exe + L"\" \"-configsmap=" + folder.toStdWString() +
                               L"\" \"--module=" + modulePath.toStdWString() + L"\" " +
                               arguments.toStdWString();
    // The environment as it is, but a PATH that names none of the module's
    // folders: the module must be found by what the host passes alone.
    std::wstring environment;
    for (const QString& entry : QProcessEnvironment::systemEnvironment().toStringList()) {
        if (entry.startsWith(QLatin1String("PATH="), Qt::CaseInsensitive))
            continue;
        environment += entry.toStdWString();
        environment += L'\0';
    }
    environment += L"PATH=C:\\windows\\system32;C:\\windows";
    environment += L'\0';
    environment += L'\0';
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup,
                        &process))
        return GetLastError();
    DWORD status = 1;
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &status);
    } else {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 10000);
        status = WAIT_TIMEOUT;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

qint64 count(testsupport::TestDatabase& db, const QString& sql)
{
    return db.scalar(sql).toLongLong();
}

void session(testsupport::Engine engine, const QString& modulePath, const QString& folder,
             const QString& shots)
{
    const QString name = QString::fromStdString(testsupport::engineName(engine));
    std::printf("winhost: %s\n", qPrintable(name));
    std::fflush(stdout);
    testsupport::TestDatabase db(engine);
    db.loadDemoData();
    check(writeConfiguration(folder, db), name + QStringLiteral(": configuration written"));

    // As the real host: a plain LoadLibrary, by name from the host's folder
    // or by full path, with no flag.
    HMODULE module = LoadLibraryW(reinterpret_cast<LPCWSTR>(modulePath.utf16()));
    check(module != nullptr, name + QStringLiteral(": LoadLibrary %1 (error %2)")
                                        .arg(modulePath)
                                        .arg(module ? 0 : GetLastError()));
    if (!module)
        return;
    const QStringList names = exportedNames(module);
    check(names == QStringList{QStringLiteral("GetGerestitueerde")},
          name + QStringLiteral(": the export table holds exactly GetGerestitueerde, not ") +
              names.join(QLatin1Char(',')));
    g_export = reinterpret_cast<void*>(GetProcAddress(module, "GetGerestitueerde"));
    check(g_export != nullptr, name + QStringLiteral(": GetProcAddress"));

    if (g_export) {
        const int callsBefore = g_calls;
        int status = 1;
        {
            HostWindow window(db.sql(), callThroughRegisters);
            window.show();
            // The module hides the host's window (an HWND) while its own shows.
            const auto hostWindow = reinterpret_cast<HWND>(window.winId());
            bool hiddenDuringCall = false;
            QTimer::singleShot(500, [&] { hiddenDuringCall = !IsWindowVisible(hostWindow); });
            status = runScriptedSession(window, shots + QLatin1Char('/') + name);
            check(hiddenDuringCall,
                  name + QStringLiteral(": the host's window is hidden during the call"));
            check(IsWindowVisible(hostWindow) != FALSE,
                  name + QStringLiteral(": the host's window is visible after the call"));
            check(!window.isHidden(), name + QStringLiteral(": the host's window is shown again"));
        }
        check(status == 0, name + QStringLiteral(": the scripted session played"));
        check(g_calls == callsBefore + 1, name + QStringLiteral(": one call of the export"));
        // Demo data: declaration 1 starts at 1550 (belastingplichtige) and 875
        // (partner); the session adds 150 to category 2 and -75 to the
        // partner's category 4.
        check(count(db, QStringLiteral("SELECT GERESTITUEERDE FROM B_Totalen WHERE ID = 1")) ==
                  1700,
              name + QStringLiteral(": B_Totalen.GERESTITUEERDE = 1700"));
        check(count(db, QStringLiteral("SELECT GERESTITUEERDE FROM P_Totalen WHERE ID = 1")) == 800,
              name + QStringLiteral(": P_Totalen.GERESTITUEERDE = 800"));
        check(count(db, QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND "
                                       "AANGEVER = '1' AND CAT = '2' AND BEDRAG = 150")) == 1,
              name + QStringLiteral(": the belastingplichtige's line is stored once"));
        check(count(db, QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND "
                                       "AANGEVER = '2' AND CAT = '4' AND BEDRAG = -75")) == 1,
              name + QStringLiteral(": the partner's line is stored once"));
    }
    check(FreeLibrary(module) != 0, name + QStringLiteral(": FreeLibrary"));
    check(GetModuleHandleW(L"Gerestitueerde.dll") == nullptr,
          name + QStringLiteral(": the DLL is unloaded"));

    // The same database from a host without Qt's application object, in a
    // process of its own; it only opens and closes the window.
    const qint64 lines = count(db, QStringLiteral("SELECT COUNT(*) FROM Ontvangen"));
    check(runPlainHostProcess(folder, modulePath, {}) == 0,
          name + QStringLiteral(": the session of a host without Qt's application object"));
    check(count(db, QStringLiteral("SELECT COUNT(*) FROM Ontvangen")) == lines &&
              count(db, QStringLiteral("SELECT GERESTITUEERDE FROM P_Totalen WHERE ID = 1")) == 800,
          name + QStringLiteral(": a call closed without a change writes nothing"));
}

} // namespace

// The typed two-call case of the plain host `runs` times in a row on the
// Firebird test server, each run given a minute; prints how many passed,
// failed and hung.
int stress(int runs, const QString& modulePath, const QString& folder)
{
    testsupport::TestDatabase db(testsupport::Engine::FirebirdServer);
    db.loadDemoData();
    if (!writeConfiguration(folder, db))
        return 2;
    int passed = 0;
    int failed = 0;
    int hung = 0;
    const QString typedLines =
        QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND AANGEVER = '2' AND "
                       "CAT = '1' AND BEDRAG = 5");
    for (int run = 1; run <= runs; ++run) {
        const qint64 before = count(db, typedLines);
        DWORD status = runPlainHostProcess(folder, modulePath, QStringLiteral("--typed"), 60000);
        // Each of the two calls stores the typed line.
        if (status == 0 && count(db, typedLines) != before + 2) {
            std::printf("stress run %d: %lld typed lines stored instead of 2\n", run,
                        count(db, typedLines) - before);
            status = 1;
        }
        if (status == 0)
            ++passed;
        else if (status == WAIT_TIMEOUT)
            ++hung;
        else
            ++failed;
        std::printf("stress run %d: %s\n", run,
                    status == 0              ? "passed"
                    : status == WAIT_TIMEOUT ? "HUNG"
                                             : "failed");
        std::fflush(stdout);
    }
    std::printf("stress: %d runs, %d passed, %d failed, %d hung\n", runs, passed, failed, hung);
    return failed == 0 && hung == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("winhost"));
    const QString folder = configFolder();
    const QString modulePath = argumentValue(QStringLiteral("module"));
    QString shots = argumentValue(QStringLiteral("script"));
    if (shots.isEmpty())
        shots = folder;
    if (folder.isEmpty() || modulePath.isEmpty()) {
        std::fprintf(stderr,
                     "usage: winhost -configsmap=<folder> --module=<dll> [--script=<folder>]\n");
        return 2;
    }
    QDir().mkpath(folder);
    const QString runs = argumentValue(QStringLiteral("stress"));
    if (!runs.isEmpty())
        return stress(runs.toInt(), modulePath, folder);
    for (const testsupport::Engine engine :
         {testsupport::Engine::FirebirdServer, testsupport::Engine::MariaDB}) {
        try {
            session(engine, modulePath, folder, shots);
        } catch (const std::exception& e) {
            check(false, QString::fromStdString(testsupport::engineName(engine)) +
                             QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
        }
    }
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
