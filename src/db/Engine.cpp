#include "db/Engine.h"

namespace db {

Engine::~Engine() = default;

PreparedInsert::~PreparedInsert() = default;

StatementWatch::~StatementWatch() = default;

std::unique_ptr<Engine> Engine::forDriverId(const QString& driverId)
{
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
