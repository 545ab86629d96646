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

// Windows: the database clients the SQL drivers import (fbclient.dll,
// libmariadb.dll) that neither the process has loaded, nor `folder` holds, nor
// the system's search finds, in Dutch, one entry each. Each is loaded only
// when a connection chooses its engine (db::loadClientLibrary), so without
// this a missing one would show only at the open. Empty elsewhere.
QStringList missingClientLibraries(const QString& folder);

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
