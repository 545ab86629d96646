// Routines the module's screens share: the format settings for numbers and
// dates, opening the help file, two filters for typed characters, and
// rounding away from zero; and the registry root of the year's program.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string_view>

class QLineEdit;

namespace ui {

// Registry root of the declaration year's program (under HKEY_CURRENT_USER
// for the window placement). Always ends with a backslash.
inline constexpr std::string_view RegistryRoot = "\\Software\\Qor\\T2017\\";

// --- Format settings -------------------------------------------------------

// The module-wide format settings. Date formats are written in the module's
// own notation ("dd-mm-yy": d day, m month, y year, "/" the date
// separator), and are turned into Qt date formats where they are used.
struct FormatSettings
{
    QString shortDateFormat;
    QString longDateFormat;
    QString dateSeparator;
    QString timeSeparator;
    QString decimalSeparator;
    QString thousandSeparator;
    QString currencyString;

    bool operator==(const FormatSettings&) const = default;
};

// Gives the module its format settings: short date "dd-mm-yy", long date
// "dd-mm-yyyy", date separator "-", time separator ":", decimal separator ",",
// thousands separator ".", currency "€". The settings belong to the module
// alone: the process's default locale, which the host shares, is untouched.
void ZetFormatSettings();

// The settings in force: until ZetFormatSettings, those of the system's
// locale.
const FormatSettings& formatSettings();

// The locale through which the module converts numbers: its decimal and
// thousands separators are those of formatSettings().
QLocale moduleLocale();

// A whole number in the display format "#,0": thousands grouped, no decimals.
QString formatNumber(std::int64_t value);
// A typed number back; thousands separators are allowed. `ok` tells whether
// the whole text was a number.
std::int64_t parseNumber(const QString& text, bool* ok);

// A date in the short or the long date format.
QString formatShortDate(QDate date);
QString formatLongDate(QDate date);

// A date format of the settings as a Qt date format.
QString qtDateFormat(const QString& format, const QString& dateSeparator);

// --- Help file ---------------------------------------------------------------

// Opens a document with the desktop's program for it. Tests install their
// own; an empty function puts QDesktopServices::openUrl back. Returns the
// opener installed before.
using DocumentOpener = std::function<bool(const QUrl&)>;
DocumentOpener setDocumentOpener(DocumentOpener opener);

// "Qor.chm" in the folder of the running executable, which is the host's,
// since the module runs in the host's process.
QString helpFilePath();

// Opens the help file. A missing file, or one that cannot be opened, gives no
// message: the module does not look at the outcome.
void OpenHelpBestand();

// --- Typed characters ----------------------------------------------------------

// A character of code 0 stands for "no key": the key press is discarded.

// Lets through Backspace, "%", the apostrophe, "-" and the digits; every
// other character becomes code 0.
void FilterCijferToets(QChar& key);

// With the caret of the grid's cell editor (the start of its selection) at
// position 0, replaces the character by the first character of its upper-case
// form under the user's locale. `editor` is null while the grid has not yet
// created its cell editor; then, and with the caret further on, the character
// stays as typed.
void HoofdletterAanBegin(const QLineEdit* editor, QChar& key);

// The Dutch ij is one letter, and its capital is IJ: a "j" typed right after
// a capital I at the start of the text becomes "J" ("IJzerhandel"). Any other
// character, or a "j" anywhere else, stays as typed.
void capitalIJAtStart(const QLineEdit* editor, QChar& key);

// --- Rounding --------------------------------------------------------------------

// x itself when it is whole, otherwise the next whole number away from zero
// (46.62 gives 47, -2.1 gives -3). Throws core::RangeError when the result
// does not fit in 64 bits, and for infinities and NaN.
std::int64_t AfrondenVanNulAf(long double x);

} // namespace ui
