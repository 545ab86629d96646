// A first call of the export in a library whose load steps have not run yet,
// as on Windows, where the loader lock keeps them out of DllMain and the first
// call runs them.
#include "ModuleHarness.h"

#include "data/ModuleState.h"
#include "entry/QtParts.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testsupport;

class LoadPath : public DemoDatabaseTest<Engine>
{
};

TEST_P(LoadPath, FirstCallWithoutALoadKeepsItsArguments)
{
    ModuleHarness module(*db);
    module.unloadBeforeTheFirstCall();
    const qint64 partnerLines =
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM Ontvangen WHERE ID = 1 AND AANGEVER = '2'"))
            .toLongLong();
    ASSERT_GT(partnerLines, 0) << "the demo declaration has partner lines";

    const GR_Aangever returned = module.call(
        2, 1,
        [&](ui::TFrm_Hoofd& w) {
            EXPECT_EQ(data::AangifteID, 1);
            EXPECT_EQ(data::HuidigeAangever, 2);
            EXPECT_EQ(data::AanroeperVenster,
                      static_cast<std::uintptr_t>(module.hostWindow().winId()));
            EXPECT_EQ(w.pos(), QPoint(140, 90)) << "held at the position record";
            EXPECT_FALSE(module.hostWindow().isVisible()) << "the host's window is hidden";
            EXPECT_EQ(w.DBGrid_OntvRente->model()->rowCount(), partnerLines);
            pressKey(Qt::Key_F12);
        },
        QPoint(140, 90));
    EXPECT_EQ(returned, 2);
    EXPECT_TRUE(module.hostWindow().isVisible()) << "the host's window is restored";
    EXPECT_TRUE(module.boxes().empty()) << module.boxTexts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, LoadPath, ::testing::Values(Engine::FirebirdEmbedded),
                         engineParamName);

} // namespace

// What the module looks for before it makes an application object of its
// own: the platform plug-in and the SQL drivers, in the plug-in folders of
// Qt's library paths, each missing part named in Dutch.
struct PartsCase
{
    const char* name;
    // The files laid out in a scratch plug-in folder ("kind/file" = contents);
    // a plug-in of the machine's Qt is copied where the contents are empty.
    std::vector<std::pair<const char*, const char*>> files;
    // What is said to be missing, each entry's beginning.
    QStringList missing;
};

class QtPartsBeforeTheApplication : public ::testing::TestWithParam<PartsCase>
{
};

QString realPlugin(const QString& kind, const QString& file)
{
    return QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1Char('/') + kind +
           QLatin1Char('/') + file;
}

TEST_P(QtPartsBeforeTheApplication, AreFoundOrNamed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto& [where, contents] : GetParam().files) {
        const QString relative = QString::fromLatin1(where);
        const QString target = folder.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (*contents == 0) {
            const QString source = realPlugin(relative.section(QLatin1Char('/'), 0, 0),
                                              relative.section(QLatin1Char('/'), 1));
            ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
        } else {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
    }
    const QStringList missing = entry::missingQtParts(
        {folder.path() + QStringLiteral("/leeg"), folder.path()}, QStringLiteral("offscreen"));
    ASSERT_EQ(missing.size(), GetParam().missing.size())
        << missing.join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < missing.size(); ++i)
        EXPECT_TRUE(missing[i].startsWith(GetParam().missing[i])) << missing[i].toStdString();
}

const char* const Copy = "";

INSTANTIATE_TEST_SUITE_P(
    Layouts, QtPartsBeforeTheApplication,
    ::testing::Values(
        PartsCase{"Complete",
                  {{"platforms/libqoffscreen.so", Copy},
                   {"sqldrivers/libqsqlibase.so", Copy},
                   {"sqldrivers/libqsqlmysql.so", Copy}},
                  {}},
        PartsCase{"NoPlatformsFolder",
                  {{"sqldrivers/libqsqlibase.so", Copy}, {"sqldrivers/libqsqlmysql.so", Copy}},
                  {QStringLiteral("platforms\\libqoffscreen.so (het Qt-platform offscreen)")}},
        PartsCase{"APlatformFileThatIsNoPlugin",
                  {{"platforms/libqoffscreen.so", "geen plug-in"},
                   {"sqldrivers/libqsqlibase.so", Copy},
                   {"sqldrivers/libqsqlmysql.so", Copy}},
                  {QStringLiteral("platforms\\libqoffscreen.so (het Qt-platform offscreen) is "
                                  "onbruikbaar")}},
        PartsCase{"NoSqlDriversFolder",
                  {{"platforms/libqoffscreen.so", Copy}},
                  {QStringLiteral("sqldrivers\\libqsqlibase.so (het databasestuurprogramma voor "
                                  "Firebird)"),
                   QStringLiteral("sqldrivers\\libqsqlmysql.so (het databasestuurprogramma voor "
                                  "MySQL)")}},
        PartsCase{"OnlyTheMySqlDriver",
                  {{"platforms/libqoffscreen.so", Copy}, {"sqldrivers/libqsqlmysql.so", Copy}},
                  {QStringLiteral("sqldrivers\\libqsqlibase.so")}}),
    [](const ::testing::TestParamInfo<PartsCase>& info) { return std::string(info.param.name); });

TEST(QtPartsBeforeTheApplication, ThePlatformIsTheOneQtWouldChoose)
{
    const QByteArray before = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "minimal:fontengine=freetype");
    EXPECT_EQ(entry::chosenPlatform(QStringLiteral("windows")), QStringLiteral("minimal"));
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    EXPECT_EQ(entry::chosenPlatform(QStringLiteral("windows")), QStringLiteral("wayland"));
    qunsetenv("QT_QPA_PLATFORM");
    EXPECT_EQ(entry::chosenPlatform(QStringLiteral("windows")), QStringLiteral("windows"));
    qputenv("QT_QPA_PLATFORM", before);
}

TEST(QtPartsBeforeTheApplication, TheModulesFolderAndItsPluginsFolderComeFirst)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("plugins")));
    const QStringList before = QCoreApplication::libraryPaths();
    entry::addModuleLibraryPaths(folder.path());
    const QStringList after = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths(before);
    ASSERT_GE(after.size(), 2);
    EXPECT_EQ(QFileInfo(after[0]).canonicalFilePath(),
              QFileInfo(folder.path()).canonicalFilePath());
    EXPECT_EQ(QFileInfo(after[1]).canonicalFilePath(),
              QFileInfo(folder.path() + QStringLiteral("/plugins")).canonicalFilePath());
    EXPECT_EQ(after.mid(2), before);
}
