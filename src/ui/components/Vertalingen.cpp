#include "ui/components/Vertalingen.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

QString qtVertalingenMap()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool laadQtVertalingen()
{
    // Kept for the library's lifetime; when it unloads, the translator
    // takes itself out of the application again.
    static QTranslator vertaler;
    static bool geladen = false;
    if (geladen)
        return true;
    if (!QCoreApplication::instance() ||
        !vertaler.load(QStringLiteral("qtbase_nl"), qtVertalingenMap()))
        return false;
    geladen = QCoreApplication::installTranslator(&vertaler);
    return geladen;
}

} // namespace ui
