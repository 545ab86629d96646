/*
 * Keeps the module's format settings and locale in one static State and converts numbers and dates
 * through them; it also opens the help file, filters typed characters and rounds away from zero.
 * ZetFormatSettings fills both halves of the State together, and until it runs the system's locale
 * serves. Dates pass from the settings through qtDateFormat to moduleLocale, so that call belongs
 * before the first text is formatted. The key filters change the character in place and leave the
 * editor's text alone.
 */
#include "ui/components/GeneralRoutines.h"

#include "core/Errors.h"
#include "ui/components/StatusMessage.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace ui {
namespace {

// Qt writes months as "M"; the module's formats write them as "m".
QString fromQtDateFormat(QString format)
{
    return format.replace(QLatin1Char('M'), QLatin1Char('m'));
}

FormatSettings systemSettings()
{
    const QLocale system = QLocale::system();
    return FormatSettings{fromQtDateFormat(system.dateFormat(QLocale::ShortFormat)),
                          fromQtDateFormat(system.dateFormat(QLocale::LongFormat)),
                          QStringLiteral("/"),
                          QStringLiteral(":"),
                          system.decimalPoint(),
                          system.groupSeparator(),
                          system.currencySymbol()};
}

// Both members start empty. formatSettings fills `settings` on first use, but `locale` is set by
// ZetFormatSettings alone, so its absence tells moduleLocale to use the system's.
struct State
{
    std::optional<FormatSettings> settings;
    std::optional<QLocale> locale;
};

State& state()
{
    static State s;
    return s;
}

DocumentOpener& opener()
{
    static DocumentOpener installed;
    return installed;
}

[[noreturn]] void outOfRange()
{
    throw core::RangeError("Getal valt buiten het bereik van een 64-bits geheel getal");
}

} // namespace

void ZetFormatSettings()
{
    FormatSettings settings = formatSettings();
    settings.shortDateFormat = QStringLiteral("dd-mm-yy");
    settings.longDateFormat = QStringLiteral("dd-mm-yyyy");
    settings.dateSeparator = QStringLiteral("-");
    settings.timeSeparator = QStringLiteral(":");
    settings.decimalSeparator = QStringLiteral(",");
    settings.thousandSeparator = QStringLiteral(".");
    settings.currencyString = QStringLiteral("€");
    state().settings = settings;
    // Qt's locales cannot have their separators set one by one; Dutch
    // (Netherlands) has exactly these: decimal comma, thousands full stop.
    state().locale = QLocale(QLocale::Dutch, QLocale::Netherlands);
}

const FormatSettings& formatSettings()
{
    // The system's values are read once and then kept. The reference returned points into the
    // static State, so a later ZetFormatSettings shows through it.
    if (!state().settings)
        state().settings = systemSettings();
    return *state().settings;
}

QLocale moduleLocale()
{
    return state().locale ? *state().locale : QLocale::system();
}

QString formatNumber(std::int64_t value)
{
    QLocale locale = moduleLocale();
    // Grouping may be switched off in the locale's options; clearing the flag forces it. With the
    // Dutch locale 1234567 gives "1.234.567".
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(qlonglong(value));
}

std::int64_t parseNumber(const QString& text, bool* ok)
{
    return moduleLocale().toLongLong(text.trimmed(), ok);
}

QString qtDateFormat(const QString& format, const QString& dateSeparator)
{
    // Qt reads a small "m" as minutes, hence the capital. The separator is put in quotes so that
    // Qt copies it literally: "dd/mm/yy" with "-" becomes "dd'-'MM'-'yy".
    QString result;
    for (QChar c : format) {
        if (c == QLatin1Char('m'))
            result += QLatin1Char('M');
        else if (c == QLatin1Char('/'))
            result += QLatin1Char('\'') + dateSeparator + QLatin1Char('\'');
        else
            result += c;
    }
    return result;
}

QString formatShortDate(QDate date)
{
    const FormatSettings& s = formatSettings();
    return moduleLocale().toString(date, qtDateFormat(s.shortDateFormat, s.dateSeparator));
}

QString formatLongDate(QDate date)
{
    const FormatSettings& s = formatSettings();
    return moduleLocale().toString(date, qtDateFormat(s.longDateFormat, s.dateSeparator));
}

DocumentOpener setDocumentOpener(DocumentOpener newOpener)
{
    return std::exchange(opener(), std::move(newOpener));
}

QString helpFilePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Qor.chm"));
}

void OpenHelpBestand()
{
    const QString path = helpFilePath();
    // A missing help file gives no box; the status bar says so. A desktop
    // opener may show an error of its own for it, so it is not asked at all.
    if (!QFileInfo(path).isFile()) {
        showInStatusBar(QStringLiteral("Geen helpbestand gevonden: ") + path);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (opener())
        opener()(url);
    else
        QDesktopServices::openUrl(url);
}

void FilterCijferToets(QChar& key)
{
    const char16_t code = key.unicode();
    // The character alone decides; what the editor already holds, or where the caret stands, plays
    // no part.
    const bool passes =
        code == 8 || code == 37 || code == 39 || code == 45 || (code >= 48 && code <= 57);
    if (!passes)
        key = QChar(0);
}

void HoofdletterAanBegin(const QLineEdit* editor, QChar& key)
{
    if (!editor)
        return;
    // A typed character replaces the selection, so it lands at the selection's start and not at
    // the cursor, which may be at the other end.
    const int caret =
        editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
    if (caret != 0)
        return;
    // Upper case can be longer than the original: "ß" becomes "SS", of which the first "S" is
    // kept, since `key` holds one character.
    const QString upper = QLocale::system().toUpper(QString(key));
    if (!upper.isEmpty())
        key = upper.front();
}

void capitalIJAtStart(const QLineEdit* editor, QChar& key)
{
    if (!editor || key != QLatin1Char('j'))
        return;
    const int caret =
        editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
    // The key has not been inserted yet, so a caret at 1 means the "j" will come directly after
    // the first character.
    if (caret == 1 && editor->text().startsWith(QLatin1Char('I')))
        key = QLatin1Char('J');
}

std::int64_t AfrondenVanNulAf(long double x)
{
    // NaN compares false with everything and would slip through the range test below, so it has to
    // be stopped before the cast.
    if (!std::isfinite(x))
        outOfRange();
    const long double whole = std::trunc(x);
    // -2^63 and 2^63 are exact in long double; the range is [-2^63, 2^63).
    constexpr long double limit = 9223372036854775808.0L;
    if (whole < -limit || whole >= limit)
        outOfRange();
    const auto result = static_cast<std::int64_t>(whole);
    if (whole == x)
        return result;
    // trunc went towards zero, so a fraction needs one step outwards: 46.62 became 46 and gives
    // 47. The sign is taken from x, because -0.5 truncates to 0 and must still give -1.
    if (x >= 0) {
        // Tested before adding, as signed overflow is undefined. A long double with a 64-bit
        // mantissa can hold 2^63 - 0.5, which truncates to exactly this maximum.
        if (result == std::numeric_limits<std::int64_t>::max())
            outOfRange();
        return result + 1;
    }
    if (result == std::numeric_limits<std::int64_t>::min())
        outOfRange();
    return result - 1;
}

} // namespace ui
