// A length limit for a line edit counted in characters (code points), as
// the database counts a text column's length (Firebird UTF8, MariaDB
// utf8mb4): QLineEdit's own maxLength counts UTF-16 code units, so that a
// character outside the Basic Multilingual Plane (an emoji) counts twice
// and 30 of them would fill a column of 50 characters.
#pragma once

class QLineEdit;
class QString;

namespace ui {

// The characters of `text`: a pair of surrogates counts once.
int characterCount(const QString& text);

// Limits `edit` to `characters` characters (0: no limit of its own). What
// is typed, pasted or dropped beyond it is cut off from the end of what was
// inserted, a whole character at a time, so that a full edit refuses the
// character typed and a long paste keeps its beginning; a half of a
// surrogate pair (left by a cut or typed alone) is dropped. Installs the
// edit's validator.
void setCharacterLimit(QLineEdit* edit, int characters);
// The limit set with setCharacterLimit; 0 when there is none.
int characterLimit(const QLineEdit* edit);

} // namespace ui
