// Qt's own Dutch translations, for the texts Qt itself puts on the module's
// window: the standard buttons of the message boxes ("Ja", "Nee",
// "Annuleren"), the edit menus of the text controls. They come from the
// system's Qt translations (Debian's qt6-translations-l10n).
#pragma once

#include <QString>

namespace ui {

// Installs Qt's Dutch translations into the application, once; a later
// call does nothing. Returns false when the system has no Dutch
// translations for Qt: Qt's texts then stay English.
bool loadQtTranslations();

// Where the translations are looked for: the folder given to
// setQtTranslationsFolder when it holds the Dutch file, else Qt's own
// translations folder.
QString qtTranslationsFolder();

// The module's own translations folder (on Windows the one beside its DLL,
// wherever the host lives); empty: Qt's own folder alone.
void setQtTranslationsFolder(const QString& folder);

} // namespace ui
