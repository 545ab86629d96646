/*
 * Finds out whether the plug-in and client files an application object would need are there, and
 * words the message when they are not. A caller gets the module's folder, puts it on Qt's library
 * path, and only then passes the resulting paths and the chosen platform name to the plug-in
 * check, which looks nowhere else. Both checks return one Dutch line per absent item, so their
 * lists can be joined and an empty result means starting can go on.
 */
#include "entry/QtParts.h"

#include "ui/components/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QtGlobal>

#include <string>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace entry {
namespace {

// "windows" gives "qwindows.dll" on Windows; "sqlibase" gives "libqsqlibase.so" elsewhere.
QString pluginFile(const QString& name)
{
#if defined(_WIN32)
    return QStringLiteral("q%1.dll").arg(name);
#else
    return QStringLiteral("libq%1.so").arg(name);
#endif
}

// The first plug-in folder of `libraryPaths` that holds `kind/file`; empty
// when none does.
QString findPlugin(const QStringList& libraryPaths, const QString& kind, const QString& file)
{
    // The first match wins, so the order of the list decides which copy is examined.
    for (const QString& folder : libraryPaths) {
        QString path = folder + QLatin1Char('/') + kind + QLatin1Char('/') + file;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

bool isPlatformPlugin(const QString& path)
{
    // Reading the plug-in's metadata loads it where the file format needs
    // that (and unloads it again): a plug-in whose own DLLs are missing, or
    // of another Qt, fails here instead of inside the application object.
    const QString iid = QPluginLoader(path).metaData().value(QLatin1String("IID")).toString();
    // A file without plug-in metadata gives an empty text and fails here. Only the start is
    // compared, because a version follows the interface name.
    return iid.startsWith(
        QLatin1String("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface"));
}

} // namespace

QString moduleFolder()
{
#if defined(_WIN32)
    HMODULE self = nullptr;
    // The address of a function in this module identifies it whatever its file is called. The
    // reference count stays as it was, so no FreeLibrary is owed.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&moduleFolder), &self))
        return {};
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(self, path.data(), DWORD(path.size()));
        if (n == 0)
            return {};
        // A cut-off path returns the full buffer size, so only a smaller count is complete;
        // otherwise the buffer doubles, 260 to 520 and on.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return QFileInfo(QDir::fromNativeSeparators(QString::fromStdWString(path))).absolutePath();
#else
    return {};
#endif
}

void addModuleLibraryPaths(const QString& folder)
{
    // An empty folder would turn into "/plugins", a path at the drive's root.
    if (folder.isEmpty())
        return;
    // Each is put first: the folder itself ends up before its plugins subfolder.
    const QString plugins = folder + QStringLiteral("/plugins");
    if (QFileInfo(plugins).isDir())
        QCoreApplication::addLibraryPath(plugins);
    QCoreApplication::addLibraryPath(folder);
}

QStringList missingClientLibraries(const QString& folder)
{
    QStringList missing;
#if defined(_WIN32)
    const std::pair<const wchar_t*, const char*> clients[] = {{L"fbclient.dll", "Firebird"},
                                                              {L"libmariadb.dll", "MySQL"}};
    for (const auto& [name, engine] : clients) {
        if (GetModuleHandleW(name))
            continue;
        const std::wstring path =
            QDir::toNativeSeparators(folder).toStdWString() + L'\\' + std::wstring(name);
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            continue;
        wchar_t found[MAX_PATH];
        // Only the result counts: a path too long for the buffer returns the size needed, which is
        // not zero and so still means found.
        if (SearchPathW(nullptr, name, nullptr, MAX_PATH, found, nullptr) != 0)
            continue;
        missing << QStringLiteral("%1 (de client van %2)")
                       .arg(QString::fromWCharArray(name), QLatin1String(engine));
    }
#else
    Q_UNUSED(folder);
#endif
    return missing;
}

QString chosenPlatform(const QString& fallback)
{
    QString name = qEnvironmentVariable("QT_QPA_PLATFORM");
    // "windows:darkmode=2;offscreen" is cut to "windows:darkmode=2", then to "windows". A value
    // with nothing before its first separator gives the fallback.
    name = name.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
    return name.isEmpty() ? fallback : name;
}

QStringList missingQtParts(const QStringList& libraryPaths, const QString& platform)
{
    QStringList missing;
    const QString platformFile = pluginFile(platform);
    const QString found = findPlugin(libraryPaths, QStringLiteral("platforms"), platformFile);
    if (found.isEmpty())
        missing << QStringLiteral("platforms\\%1 (het Qt-platform %2)").arg(platformFile, platform);
    else if (!isPlatformPlugin(found))
        missing << QStringLiteral(
                       "platforms\\%1 (het Qt-platform %2) is onbruikbaar: er ontbreekt een "
                       "bestand dat het nodig heeft, of het hoort bij een andere Qt")
                       .arg(platformFile, platform);
    const std::pair<const char*, const char*> drivers[] = {{"sqlibase", "Firebird"},
                                                           {"sqlmysql", "MySQL"}};
    // Drivers are looked up by file only; their metadata is not read, unlike the platform
    // plug-in's.
    for (const auto& [name, engine] : drivers) {
        const QString file = pluginFile(QLatin1String(name));
        if (findPlugin(libraryPaths, QStringLiteral("sqldrivers"), file).isEmpty())
            missing << QStringLiteral("sqldrivers\\%1 (het databasestuurprogramma voor %2)")
                           .arg(file, QLatin1String(engine));
    }
    return missing;
}

void showStartFailure(const QString& folder, const QStringList& missing)
{
    // Both texts go in with one arg call, so a "%2" inside the folder name is not replaced. The
    // template supplies the first dash, the join the others.
    const QString text =
        QStringLiteral("Fout: Starten Gerestitueerde bedragen\nIn de map %1 ontbreekt:\n- %2\n"
                       "Kopieer de hele inhoud van de installatiemap van Gerestitueerde bedragen "
                       "naar deze map.")
            .arg(QDir::toNativeSeparators(folder), missing.join(QStringLiteral("\n- ")));
#if defined(_WIN32)
    MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(text.utf16()),
                reinterpret_cast<LPCWSTR>(ui::moduleTitle().utf16()),
                MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
#else
    // The text is passed as an argument, not as the format, so a percent sign in a path prints as
    // it is.
    qCritical("%s", qPrintable(text));
#endif
}

} // namespace entry
