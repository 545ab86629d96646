#include "entry/ModuleLoad.h"

#include "entry/QtParts.h"

#include "config/YearConfigurations.h"
#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "db/Engine.h"
#include "ui/components/Translations.h"
#include "ui/main/TFrm_Hoofd.h"
#include "ui/main/WindowMinimumSize.h"
#include "ui/main/WindowWiring.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace entry {
namespace {

bool g_loaded = false;
bool g_windowsReleased = false;
QApplication* g_ownApplication = nullptr;
std::vector<QPointer<QDialog>> g_windows;

// The application object made by the module needs an argv that outlives it.
int g_argc = 1;
char g_arg0[] = "Gerestitueerde";
char* g_argv[] = {g_arg0, nullptr};

// Widgets must go while the application object still exists. A host's
// QApplication calls its post routines first thing in its destructor, which
// is the last safe moment when the host ends without unloading us.
void releaseWindowsAndDataModule()
{
    if (g_windowsReleased)
        return;
    g_windowsReleased = true;
    for (const QPointer<QDialog>& window : g_windows)
        delete window.data();
    g_windows.clear();
    ui::Frm_Hoofd.clear();
    delete data::DataModule1;
    data::DataModule1 = nullptr;
}

// Windows: an application object the module made outlives the module. Its
// destruction unloads Qt's plug-ins, which may not happen under the loader
// lock of a FreeLibrary, so Qt stays loaded (pinned) with it until the
// process ends, and a later load of the module in the same process uses it
// as a host's.
void keepOwnApplicationLoaded()
{
#if defined(_WIN32)
    for (const wchar_t* name : {L"Qt6Core.dll", L"Qt6Gui.dll", L"Qt6Widgets.dll", L"Qt6Sql.dll"}) {
        HMODULE module = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, name, &module);
    }
#endif
}

} // namespace

void attach()
{
    data::resetModuleState();
}

bool ensureLoaded()
{
    if (g_loaded)
        return true;
#if defined(_WIN32)
    // Qt looks for its plug-ins from the host's executable: the module's own
    // folder comes first, wherever the host lives and however it loaded us.
    const QString folder = moduleFolder();
    addModuleLibraryPaths(folder);
    ui::setQtTranslationsFolder(folder + QStringLiteral("/translations"));
    db::setClientLibraryFolder(folder);
    // An application object without its platform plug-in ends the process.
    if (!QCoreApplication::instance()) {
        const QStringList missing = missingQtParts(QCoreApplication::libraryPaths(),
                                                   chosenPlatform(QStringLiteral("windows"))) +
                                    missingClientLibraries(folder);
        if (!missing.isEmpty()) {
            showStartFailure(folder, missing);
            return false;
        }
    }
#endif
    g_loaded = true;
    g_windowsReleased = false;

    // 1. The module's own state starts empty; GeenWijzigingen starts true.
    data::resetModuleState();

    // 2. The application object: the host's when it has one.
    if (!QCoreApplication::instance()) {
        g_ownApplication = new QApplication(g_argc, g_argv);
        keepOwnApplicationLoaded();
    }
    qAddPostRoutine(releaseWindowsAndDataModule);

    // 3. The one failure route and what the data layer asks of the window,
    // before anything can fail.
    ui::installWindowWiring();

    // 4. The data module. Its creation handler sets up the connection from
    // the host's configuration; a failure there is reported and loading goes
    // on with the data module in place.
    data::DataModule1 = new data::TDataModule1();
    return true;
}

void adoptWindow(QDialog* window)
{
    // A window built ahead is adopted when built and again when its call
    // takes it; the closed windows that went leave no place behind.
    std::erase_if(g_windows, [](const QPointer<QDialog>& kept) { return kept.isNull(); });
    for (const QPointer<QDialog>& kept : g_windows)
        if (kept == window)
            return;
    g_windows.emplace_back(window);
}

void unload()
{
    if (!g_loaded)
        return;
    if (QCoreApplication::instance()) {
        qRemovePostRoutine(releaseWindowsAndDataModule);
        releaseWindowsAndDataModule();
    }
    config::VrijgevenApplicatieConfiguratie();
    data::TotalenTabelNaam.clear();
    ui::forgetMinimumWindowSize();
#if !defined(_WIN32)
    delete g_ownApplication;
#endif
    g_ownApplication = nullptr;
    g_loaded = false;
}

} // namespace entry
