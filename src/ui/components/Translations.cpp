#include "ui/components/Translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

namespace {

QString& ownFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void setQtTranslationsFolder(const QString& folder)
{
    ownFolder() = folder;
}

QString qtTranslationsFolder()
{
    if (!ownFolder().isEmpty() && QFileInfo::exists(ownFolder() + QStringLiteral("/qtbase_nl.qm")))
        return ownFolder();
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool loadQtTranslations()
{
    // Kept for the library's lifetime; when it unloads, the translator
    // takes itself out of the application again.
    static QTranslator translator;
    static bool loaded = false;
    if (loaded)
        return true;
    if (!QCoreApplication::instance() ||
        !translator.load(QStringLiteral("qtbase_nl"), qtTranslationsFolder()))
        return false;
    loaded = QCoreApplication::installTranslator(&translator);
    return loaded;
}

} // namespace ui
