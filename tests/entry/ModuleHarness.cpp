#include "ModuleHarness.h"

#include "config/Password.h"
#include "config/YearConfigurations.h"
#include "core/Errors.h"
#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "entry/ModuleLoad.h"
#include "platform/fake/FakeProcess.h"
#include "qorhost/Typing.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

// C linkage leaves the parameter types out of the symbol, so the linker does not notice when this
// declaration and the definition drift apart.
extern "C" void GetGerestitueerde(GR_Aangever, int32_t, GR_Venster, const GR_Positie*,
                                  GR_Aangever*);

namespace testsupport {

ModuleHarness::ModuleHarness(TestDatabase& db, std::function<void(QStringList&)> configure,
                             const QStringList& years)
    : ModuleHarness(db.tempDir(), db.connectionParameters(), std::move(configure), years)
{
}

ModuleHarness::ModuleHarness(const QString& folder, const ConnectionParameters& parameters,
                             std::function<void(QStringList&)> configure, const QStringList& years)
{
    m_folder = folder + QStringLiteral("/config");
    QDir().mkpath(m_folder);
    // The registry of this run lives in the test's folder, never the machine's.
    qputenv("QOR_REGISTRY", (folder + QStringLiteral("/registry")).toLocal8Bit());

    QStringList lines{QStringLiteral("[QorIB]"), QStringLiteral("Netwerk=N"),
                      QStringLiteral("[DBConnection]")};
    for (const auto& [key, value] : parameters) {
        if (key == QLatin1String("Password"))
            lines << key + QLatin1Char('=') +
                         QString::fromStdString(config::VerhulWachtwoord(value.toStdString()));
        else
            lines << key + QLatin1Char('=') + value;
    }
    if (configure)
        configure(lines);
    // A host's configuration folder holds the files of the neighbour years
    // too: the module's search looks there for each of them.
    for (const QString& year : years) {
        QFile ini(m_folder + QStringLiteral("/QorIB%1Config.ini").arg(year));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }

    m_previousHook = ui::setBoxHook([this](const ui::BoxRequest& request) {
        m_boxes.push_back(request);
        return true;
    });

    entry::unload();
    hostCommandLine();
    entry::ensureLoaded();

    m_host = std::make_unique<QWidget>();
    m_host->setObjectName(QStringLiteral("HostWindow"));
    m_host->resize(300, 200);
    m_host->show();
}

void ModuleHarness::hostCommandLine()
{
    // The module runs inside a host whose command line names the folder.
    config::VrijgevenApplicatieConfiguratie();
    static platform::fake::FakeProcess process;
    process.setArguments({"-configsmap=" + m_folder.toStdString()});
    process.setExecutablePath("/opt/qor/qorhost");
    platform::Services real = platform::defaultServices();
    // A folder without the year's file fails the search here already; the
    // configuration object stays in place, and the module's set-up reports
    // that it has no file.
    try {
        config::InitApplicatieConfiguratie(
            "Qor", "QorIB", 2017,
            platform::Services{real.registry, real.drives, real.folders, process});
    } catch (const core::Exception&) {
    }
}

void ModuleHarness::unloadBeforeTheFirstCall()
{
    // Leaves the configuration in place but the module unloaded, so the next export call has to
    // run the load steps itself.
    entry::unload();
    hostCommandLine();
}

ModuleHarness::~ModuleHarness()
{
    // Unloading comes first, so that a box asked for meanwhile still reaches the recorder.
    entry::unload();
    ui::setBoxHook(std::move(m_previousHook));
    qunsetenv("QOR_REGISTRY");
}

QStringList ModuleHarness::boxTexts() const
{
    QStringList texts;
    for (const ui::BoxRequest& box : m_boxes)
        texts << box.text;
    return texts;
}

GR_Aangever ModuleHarness::call(GR_Aangever declarant, qint32 declaration,
                                const std::function<void(ui::TFrm_Hoofd&)>& script, QPoint position,
                                bool hostLoopAfter)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<ui::TFrm_Hoofd*>(ui::Frm_Hoofd.data());
        if (!window)
            return;
        if (!QTest::qWaitForWindowActive(window)) {
            window->close();
            return;
        }
        waitForEvents();
        ran = true;
        script(*window);
        waitForEvents();
        // A script that failed half-way must not leave the modal loop open,
        // also not when its line cannot be stored (the close then waits).
        if (window->isVisible())
            window->close();
        if (window->isVisible()) {
            ADD_FAILURE() << "the script left the window open with a line it cannot store";
            data::DataModule1->Tbl_Ontv->cancel();
            window->close();
        }
    });
    const GR_Positie record{position.x(), position.y(), 0, 0};
    GR_Aangever result = -1;
    GetGerestitueerde(declarant, declaration, static_cast<GR_Venster>(m_host->winId()), &record,
                      &result);
    // Back in the host's event loop, as a host returns to it after a call.
    if (hostLoopAfter)
        QCoreApplication::processEvents();
    EXPECT_TRUE(ran) << "the module's window did not show";
    return result;
}

GR_Aangever ModuleHarness::callWithoutWindow(GR_Aangever declarant, qint32 declaration,
                                             GR_Aangever resultBefore)
{
    bool shown = false;
    // Should a window show after all, it is closed again so the test ends.
    QTimer::singleShot(0, [&] {
        if (auto* window = qobject_cast<ui::TFrm_Hoofd*>(ui::Frm_Hoofd.data());
            window && window->isVisible()) {
            shown = true;
            window->close();
        }
    });
    const GR_Positie record{120, 80, 0, 0};
    GR_Aangever result = resultBefore;
    GetGerestitueerde(declarant, declaration, static_cast<GR_Venster>(m_host->winId()), &record,
                      &result);
    waitForEvents();
    EXPECT_FALSE(shown) << "a window showed";
    return result;
}

void waitForEvents(int ms)
{
    QTest::qWait(ms);
}

void typeText(const QString& text)
{
    qorhost::typeText(text);
    waitForEvents(5);
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (QWidget* target = QApplication::focusWidget())
        QTest::keyClick(target, key, modifiers);
    waitForEvents();
}

void typeLine(const QString& category, const QString& description, const QString& amount)
{
    // Expects the focus in the category cell of a fresh line. With "2", "premie" and "1.250" the
    // closing Return is refused and the line stays open.
    typeText(category);
    pressKey(Qt::Key_Tab);
    typeText(description);
    pressKey(Qt::Key_Tab);
    typeText(amount);
    pressKey(Qt::Key_Return);
}

} // namespace testsupport
