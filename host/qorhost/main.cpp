// qorhost: the demo host. Started as
//   qorhost -configsmap=<folder> [--module=<library>] [--script=<folder>]
// it reads the connection of <folder>/QorIB2017Config.ini, lists the
// declarations and calls the module's export for the selected one. The
// module finds the same configuration through the same command line, as it
// does in the real host.
//
// Without a display (or with --script) it plays a short scripted session on
// the offscreen platform, writes screenshots into the script folder and
// prints the end totals.
#include "HostWindow.h"
#include "ScriptedSession.h"
#include "StopSignals.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QSettings>
#include <QSqlError>

#include <cstdio>

namespace {

QString argumentValue(int argc, char** argv, const QString& name)
{
    QString value;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QString lower = arg.toLower();
        for (const QString& prefix : {QStringLiteral("-") + name + QLatin1Char('='),
                                      QStringLiteral("--") + name + QLatin1Char('='),
                                      QStringLiteral("/") + name + QLatin1Char('=')})
            if (lower.startsWith(prefix))
                value = arg.mid(prefix.size());
    }
    return value;
}

bool hasArgument(int argc, char** argv, const char* name)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], name) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Before the application and the database libraries start threads.
    blockStopSignals();
    QString scriptFolder = argumentValue(argc, argv, QStringLiteral("script"));
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") &&
                           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    const QString configFolder = argumentValue(argc, argv, QStringLiteral("configsmap"));
    if (scriptFolder.isEmpty() && (noDisplay || hasArgument(argc, argv, "--scripted")))
        scriptFolder = configFolder;
    if (!scriptFolder.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    // Named as the host names itself, so that every window and box of the
    // process reads as the program's.
    QApplication::setApplicationName(HostWindow::ProgramName);
    QApplication::setApplicationDisplayName(HostWindow::ProgramName);

    if (configFolder.isEmpty()) {
        std::fprintf(stderr, "usage: qorhost -configsmap=<folder> [--module=<library>] "
                             "[--script=<folder>]\n");
        return 2;
    }
    const QString iniPath = QDir(configFolder).filePath(QStringLiteral("QorIB2017Config.ini"));
    if (!QFileInfo::exists(iniPath)) {
        std::fprintf(stderr, "qorhost: no %s\n", qPrintable(iniPath));
        return 2;
    }
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("DBConnection"));
    const QString driver = ini.value(QStringLiteral("DriverID")).toString();
    QSqlDatabase db = QSqlDatabase::addDatabase(
        driver == QLatin1String("MySQL") ? QStringLiteral("QMYSQL") : QStringLiteral("QIBASE"),
        QStringLiteral("qorhost"));
    db.setHostName(ini.value(QStringLiteral("Server")).toString());
    if (ini.contains(QStringLiteral("Port")))
        db.setPort(ini.value(QStringLiteral("Port")).toInt());
    db.setDatabaseName(ini.value(QStringLiteral("Database")).toString());
    db.setUserName(ini.value(QStringLiteral("User_Name")).toString());
    // The demo's database is an embedded Firebird file, which needs no
    // password; a server's password would come from the host's own login.
    db.setPassword(qEnvironmentVariable("QORHOST_DB_PASSWORD"));
    ini.endGroup();
    if (!db.open()) {
        std::fprintf(stderr, "qorhost: cannot open the host database: %s\n",
                     qPrintable(db.lastError().text()));
        return 1;
    }

    // Loaded after the QApplication exists, so the module uses the host's.
    QString modulePath = argumentValue(argc, argv, QStringLiteral("module"));
    if (modulePath.isEmpty())
        modulePath = QStringLiteral(GR_MODULE_PATH);
    QLibrary module(modulePath);
    if (!module.load()) {
        std::fprintf(stderr, "qorhost: cannot load %s: %s\n", qPrintable(modulePath),
                     qPrintable(module.errorString()));
        return 1;
    }
    auto entry = reinterpret_cast<GR_GetGerestitueerdeFn>(module.resolve("GetGerestitueerde"));
    if (!entry) {
        std::fprintf(stderr, "qorhost: %s has no GetGerestitueerde\n", qPrintable(modulePath));
        return 1;
    }

    int status = 0;
    {
        HostWindow window(db, entry);
        StopSignals stopSignals;
        QObject::connect(&stopSignals, &StopSignals::stopRequested, &window,
                         [&window] { window.stop(); });
        window.show();
        if (!scriptFolder.isEmpty()) {
            status = runScriptedSession(window, scriptFolder);
        } else {
            std::printf("qorhost: ready\n");
            std::fflush(stdout);
            status = app.exec();
        }
    }
    // The host unloads the module while its application object still lives.
    if (!module.unload()) {
        std::fprintf(stderr, "qorhost: unloading the module failed: %s\n",
                     qPrintable(module.errorString()));
        status = 1;
    }
    db.close();
    return status;
}
