// The module loaded in this process the way a host loads it: the host's
// configuration file for one benchmark database, found by the module's own
// search, the library's load steps, and calls of the export.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class TFrm_Hoofd;
}

namespace bench {

class ModuleSession
{
public:
    // How the module's search is to find the configuration file.
    enum class Search { StartupParameter, DriveScan };

    // Writes the configuration file (`connection`: its connection section)
    // into a folder below `workDir`, where `search` will find it.
    ModuleSession(const QString& workDir, const QStringList& connection,
                  Search search = Search::StartupParameter);
    ~ModuleSession();
    ModuleSession(const ModuleSession&) = delete;
    ModuleSession& operator=(const ModuleSession&) = delete;

    // The library's load steps (configuration search, data module,
    // connection set-up) and its unload steps.
    void load();
    void unload();

    // Calls the export for `declaration`. `atShown` runs at the end of
    // FormShow; `whileOpen`, when given, once the modal loop runs; then the
    // window is closed: directly, or by F12 as a user closes it.
    using Script = std::function<void(ui::TFrm_Hoofd&)>;
    enum class Close { Directly, ByF12 };
    void call(int declarant, int declaration, const Script& atShown, const Script& whileOpen = {},
              Close close = Close::Directly);

    // After the last call: the time the host's event loop took for what the
    // call left for it.
    double lastHostLoopMs() const { return m_lastHostLoopMs; }
    // The texts of every message box the module showed since the last look.
    QStringList takeMessages();
    // The configuration file written, for the baselines.
    QString iniFile() const { return m_iniFile; }
    // The host's window the calls hide and show, for the baselines.
    QWidget* host() const { return m_host.get(); }

private:
    QString m_workDir;
    Search m_search;
    QString m_iniFile;
    QString m_configFolder;
    std::unique_ptr<QWidget> m_host;
    QStringList m_messages;
    double m_lastHostLoopMs = 0;
};

} // namespace bench
