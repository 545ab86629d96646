#include "ModuleSession.h"

#include "config/YearConfigurations.h"
#include "entry/ModuleLoad.h"
#include "platform/Services.h"
#include "platform/fake/FakeProcess.h"
#include "ui/components/MessageBoxes.h"
#include "ui/main/TFrm_Hoofd.h"

#include "Gerestitueerde.h"
#include "Samples.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <exception>
#include <stdexcept>

extern "C" void GetGerestitueerde(GR_Aangever, int32_t, GR_Venster, const GR_Positie*,
                                  GR_Aangever*);

namespace bench {
namespace {

platform::fake::FakeProcess& hostProcess()
{
    static platform::fake::FakeProcess process;
    return process;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

ModuleSession::ModuleSession(const QString& workDir, const QStringList& connection, Search search)
    : m_workDir(workDir), m_search(search)
{
    // The module's registry, drives and shared folder of this run live in the
    // work folder, never the machine's: the registry holds no configuration
    // folder, the shared folder no file, so the drive scan is the last step left.
    qputenv("QOR_REGISTRY", (workDir + QStringLiteral("/registry")).toLocal8Bit());
    QDir().mkpath(workDir + QStringLiteral("/registry"));
    qputenv("XDG_CONFIG_DIRS", (workDir + QStringLiteral("/xdg")).toLocal8Bit());
    QDir().mkpath(workDir + QStringLiteral("/xdg"));
    const QString dosdevices = workDir + QStringLiteral("/dosdevices");
    const QString driveC = workDir + QStringLiteral("/drive_c");
    QDir().mkpath(dosdevices);
    QDir().mkpath(driveC);
    QFile::link(driveC, dosdevices + QStringLiteral("/c:"));
    qputenv("QOR_DOSDEVICES", dosdevices.toLocal8Bit());

    // A host's folders hold the files of the neighbour years too: the
    // module's search looks for each of them. The other search's folders
    // must hold none.
    QStringList lines{QStringLiteral("[QorIB]"), QStringLiteral("Netwerk=N")};
    lines << connection;
    const QByteArray content = lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    for (const char* y : {"2016", "2017", "2018"}) {
        const QString year = QLatin1String(y);
        const QString parameterFolder = workDir + QStringLiteral("/config");
        const QString driveFolder = driveC + QStringLiteral("/Qor/IB%1/Programma").arg(year);
        const QString file = QStringLiteral("/QorIB%1Config.ini").arg(year);
        const bool scan = search == Search::DriveScan;
        QFile::remove((scan ? parameterFolder : driveFolder) + file);
        QDir().mkpath(driveFolder);
        writeFile((scan ? driveFolder : parameterFolder) + file, content);
        if (year == QLatin1String("2017")) {
            m_configFolder = scan ? driveFolder : parameterFolder;
            m_iniFile = m_configFolder + file;
        }
    }

    ui::setBoxHook([this](const ui::BoxRequest& request) {
        m_messages << request.text;
        return true;
    });
    m_host = std::make_unique<QWidget>();
    m_host->setObjectName(QStringLiteral("HostWindow"));
    m_host->resize(300, 200);
    m_host->show();
}

ModuleSession::~ModuleSession()
{
    unload();
    ui::setBoxHook({});
}

void ModuleSession::load()
{
    platform::fake::FakeProcess& process = hostProcess();
    if (m_search == Search::StartupParameter)
        process.setArguments({"-configsmap=" + m_configFolder.toStdString()});
    else
        process.setArguments({});
    process.setExecutablePath((m_workDir + QStringLiteral("/host/qorhost")).toStdString());
    platform::Services real = platform::defaultServices();
    config::InitApplicatieConfiguratie(
        "Qor", "QorIB", 2017,
        platform::Services{real.registry, real.drives, real.folders, process});
    entry::ensureLoaded();
}

void ModuleSession::unload()
{
    entry::unload();
}

void ModuleSession::call(int declarant, int declaration, const Script& atShown,
                         const Script& whileOpen, Close close)
{
    // Nothing may leave a Qt event handler: a failure of a script is
    // carried out of the call, the window closed all the same.
    std::exception_ptr failure;
    ui::TFrm_Hoofd::FormShowHook previous =
        ui::TFrm_Hoofd::setFormShowHook([&](ui::TFrm_Hoofd& window) {
            try {
                atShown(window);
            } catch (...) {
                failure = std::current_exception();
            }
            QTimer::singleShot(0, &window, [&window, &whileOpen, &failure, close] {
                try {
                    if (whileOpen && !failure)
                        whileOpen(window);
                } catch (...) {
                    failure = std::current_exception();
                }
                if (close == Close::ByF12 && !failure)
                    QTest::keyClick(&window, Qt::Key_F12);
                else
                    window.close();
            });
        });
    const GR_Positie position{120, 80, 0, 0};
    GR_Aangever result = -1;
    GetGerestitueerde(declarant, declaration, static_cast<GR_Venster>(m_host->winId()), &position,
                      &result);
    ui::TFrm_Hoofd::setFormShowHook(std::move(previous));
    // Back in the host's event loop, as a host returns to it after a call:
    // what the call left for it runs here, timed apart.
    const Clock::time_point back = Clock::now();
    QCoreApplication::processEvents();
    m_lastHostLoopMs = millisecondsBetween(back, Clock::now());
    if (failure)
        std::rethrow_exception(failure);
}

QStringList ModuleSession::takeMessages()
{
    QStringList taken;
    taken.swap(m_messages);
    return taken;
}

} // namespace bench
