// Where the module finds Qt's plug-ins, and whether they are there, before
// it makes an application object of its own: a missing platform plug-in is
// a fatal error inside Qt that would end the host's process.
#pragma once

#include <QString>
#include <QStringList>

namespace entry {

// The folder of the library that holds this code (on Windows the module's
// DLL, found from its own address); empty elsewhere.
QString moduleFolder();

// Adds `folder` and its "plugins" subfolder to Qt's plug-in search, ahead of
// the folders Qt derives from the host's executable: the plug-in folders
// (platforms, sqldrivers, styles, imageformats) are found beside the
// module's DLL or in a plugins folder beside it, wherever the host lives.
void addModuleLibraryPaths(const QString& folder);

// Windows: loads the database clients that lie in `folder` (libmariadb.dll;
// fbclient.dll the module imports itself) unless the process has one of that
// name already. Qt loads a driver plug-in with its own folder searched first
// and then the host's: a client beside the module would not be found when
// the host lives elsewhere. Once loaded, the plug-in's import finds it by
// name. Nothing elsewhere.
void loadClientLibraries(const QString& folder);

// The platform plug-in an application object made now would load: the one
// QT_QPA_PLATFORM names (up to its first ':' or ';'), else `fallback`.
QString chosenPlatform(const QString& fallback);

// What a new application object would miss, in Dutch, one entry each
// ("platforms\qwindows.dll (het Qt-platform windows)", ...): the platform
// plug-in `platform` (present and a platform plug-in Qt can load) and the
// SQL drivers QIBASE and QMYSQL (present), each looked for in the plug-in
// folders of `libraryPaths`. Empty when all are there.
QStringList missingQtParts(const QStringList& libraryPaths, const QString& platform);

// The box that says the module cannot start, with what is missing: a plain
// Windows box (no application object exists to show Qt's); elsewhere the
// text goes to qCritical.
void showStartFailure(const QString& folder, const QStringList& missing);

} // namespace entry
