// The module's fonts: the designed face where the machine has it, else the
// face the project installs (fonts-dejavu-core), so metrics stay predictable.
#pragma once

#include <QFont>
#include <QString>

namespace ui {

// A font of `designFamily` at `pixelHeight` pixels when the machine has that
// family, else of the DejaVu family of the same kind (the fixed-pitch one for
// "Courier New", the proportional one for every other face).
//
// The font names one family only. A request naming the designed face with the
// reserve behind it makes Qt match the missing face through the system's
// font substitutions again for every new widget font (its engine cache is
// missed), which cost about half of what building the window took.
QFont designedFont(const QString& designFamily, int pixelHeight, bool bold);

// True when the machine's font database has `family` itself (not through a
// substitution). Asked of the database once per family.
bool hasFontFamily(const QString& family);

} // namespace ui
