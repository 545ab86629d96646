// Drives the module the way the host does: a host database on one engine,
// the host's configuration file naming it, found by the module's own search
// through the startup parameter "-configsmap", the library's load steps, and
// calls of the export with a script that runs inside the modal window.
#pragma once

#include "support/TestDatabase.h"
#include "ui/components/MessageBoxes.h"

#include "Gerestitueerde.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class TFrm_Hoofd;
}

namespace testsupport {

// The numbers of the demo data (host/demo-data.sql) that the window tests
// check against, named here once.
namespace demo {
// Declaration 1: the belastingplichtige's lines 1200 (category 1) and 350
// (category 2), the partner's one line 875 (category 4), and the end totals
// stored for them.
constexpr qint64 Cat1Belastingplichtige1 = 1200;
constexpr qint64 Cat2Belastingplichtige1 = 350;
constexpr qint64 EindTotaalBelastingplichtige1 = Cat1Belastingplichtige1 + Cat2Belastingplichtige1;
constexpr qint64 EindTotaalPartner1 = 875;
// Declaration 2: the belastingplichtige's lines 2500 (category 1) and -40
// (category 3), and its stored end total.
constexpr qint64 Cat1Belastingplichtige2 = 2500;
constexpr qint64 Cat3Belastingplichtige2 = -40;
constexpr qint64 EindTotaalBelastingplichtige2 = Cat1Belastingplichtige2 + Cat3Belastingplichtige2;
} // namespace demo

class ModuleHarness
{
public:
    // Loads the module for `db`; `configure` may change the configuration
    // file's lines before it is written (for the faults). The folder gets a
    // file for each of `years`.
    explicit ModuleHarness(TestDatabase& db,
                           std::function<void(QStringList& iniLines)> configure = {},
                           const QStringList& years = defaultYears());
    // The same for a database given by its connection section, with the
    // configuration and registry kept under `folder` (a second host process
    // on the database of a test).
    ModuleHarness(const QString& folder, const ConnectionParameters& parameters,
                  std::function<void(QStringList& iniLines)> configure = {},
                  const QStringList& years = defaultYears());
    // The host's configuration folder holds the neighbour years' files too.
    static QStringList defaultYears()
    {
        return {QStringLiteral("2016"), QStringLiteral("2017"), QStringLiteral("2018")};
    }
    ~ModuleHarness();

    // Calls the export; `script` runs inside the modal loop once the window
    // is active and must close it. Afterwards the host's event loop runs, as
    // a host returns to it, unless `hostLoopAfter` is false. Returns the
    // declarant handed back.
    GR_Aangever call(GR_Aangever declarant, qint32 declaration,
                     const std::function<void(ui::TFrm_Hoofd&)>& script,
                     QPoint position = {120, 80}, bool hostLoopAfter = true);

    // Calls the export for a call that must show no window; the result
    // argument holds `resultBefore` when the call starts.
    GR_Aangever callWithoutWindow(GR_Aangever declarant, qint32 declaration,
                                  GR_Aangever resultBefore);

    // Undoes the load steps, so that the next call runs them first (as the
    // Windows library does, where DllMain may not).
    void unloadBeforeTheFirstCall();

    QWidget& hostWindow() { return *m_host; }
    // Every message box the module showed, in order.
    const std::vector<ui::BoxRequest>& boxes() const { return m_boxes; }
    QStringList boxTexts() const;
    void clearBoxes() { m_boxes.clear(); }

private:
    void hostCommandLine();

    std::unique_ptr<QWidget> m_host;
    std::vector<ui::BoxRequest> m_boxes;
    ui::BoxHook m_previousHook;
    QString m_folder;
};

// Typing and keys as a user gives them, to whatever has the focus.
void typeText(const QString& text);
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// One line: category, Tab, description, Tab, amount, Enter.
void typeLine(const QString& category, const QString& description, const QString& amount);
void waitForEvents(int ms = 20);

} // namespace testsupport
