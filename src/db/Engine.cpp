/*
 * Picks the database engine for a driver id, preloads its client library on Windows and reads
 * numbers and switches from configuration text. The library folder is process-wide state: until it
 * is set, loading does nothing.
 */
#include "db/Engine.h"

#include <QDir>
#include <QtGlobal>

#if defined(_WIN32)
#include <windows.h>

#include <string>
#endif

namespace db {

namespace {

QString& clientFolder()
{
    // Built at the first call, so it is ready even for a caller running during static
    // initialization.
    static QString folder;
    return folder;
}

} // namespace

void setClientLibraryFolder(const QString& folder)
{
    clientFolder() = folder;
}

void loadClientLibrary(const QString& file)
{
#if defined(_WIN32)
    if (clientFolder().isEmpty() || GetModuleHandleW(file.toStdWString().c_str()))
        return;
    const std::wstring path =
        QDir::toNativeSeparators(clientFolder() + QLatin1Char('/') + file).toStdWString();
    // The altered search path makes Windows look for the client's own dependencies in the client's
    // folder, which needs a full path.
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
#else
    Q_UNUSED(file);
#endif
}

Engine::~Engine() = default;

PreparedInsert::~PreparedInsert() = default;

StatementWatch::~StatementWatch() = default;

std::unique_ptr<Engine> Engine::forDriverId(const QString& driverId)
{
    // Matched with case: "fb" gives null.
    if (driverId == QLatin1String("FB"))
        return makeFirebirdEngine();
    if (driverId == QLatin1String("MySQL"))
        return makeMySqlEngine();
    return nullptr;
}

bool isAsciiDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int secondsOr(const QString& given, int seconds)
{
    // Zeros alone, as in "000", count as no limit and are refused; "030" gives 30. Six digits at
    // most keep toInt from overflowing.
    if (!isAsciiDigits(given) || given.count(QLatin1Char('0')) == given.size() || given.size() > 6)
        return seconds;
    return given.toInt();
}

bool isTrueText(const QString& s)
{
    return s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1") ||
           s.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
}

} // namespace db
