#include "ui/components/ScreenRoutines.h"

#include "core/Errors.h"
#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "data/Totals.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "db/Table.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/StatusMessage.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/DBGrid.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <numeric>
#include <typeinfo>
#include <utility>

namespace ui {
namespace {

QString messageOf(const std::exception& e)
{
    return QString::fromStdString(core::innermostMessage(e));
}

} // namespace

// ---- NoEmptyRecord

namespace {

void noEmptyRecord(QWidget* control, bool repaintFirst)
{
    auto* grid = qobject_cast<DBGrid*>(control);
    if (!grid || !grid->dataSource())
        return;
    try {
        if (repaintFirst)
            grid->viewport()->repaint();
        db::DataSet* ds = grid->dataSet();
        if (!ds)
            return;
        // Text typed into the cell editor but not yet handed to its field
        // is a value too: such a line is not dropped.
        bool empty = !grid->editorModified();
        for (int column = 0; empty && column < grid->columnCount(); ++column) {
            db::Field* field = grid->columnField(column);
            if (field && !field->isNull())
                empty = false;
        }
        if (empty && ds->editing())
            ds->cancel();
    } catch (const std::exception& e) {
        warningBox(QStringLiteral("Fout in NoEmptyRecord\n") + messageOf(e));
        throw core::Abort();
    }
}

} // namespace

void NoEmptyRecord(QWidget* control)
{
    noEmptyRecord(control, true);
}

void dropEmptyLine(QWidget* control)
{
    noEmptyRecord(control, false);
}

// ---- PostActiveControl

bool PostActiveControl(QWidget* control, bool postWanted, QString& tableName)
{
    if (!control)
        return true;
    // Exactly these classes: a control derived from them (the sum-line edit)
    // is left alone.
    const std::type_info& cls = typeid(*control);
    auto* grid = cls == typeid(DBGrid) ? static_cast<DBGrid*>(control) : nullptr;
    auto* edit = cls == typeid(DBEdit) ? static_cast<DBEdit*>(control) : nullptr;
    if (!grid && !edit)
        return true;
    db::DataSet* ds = grid ? grid->dataSet() : edit->dataSet();
    if (!ds)
        return true;
    try {
        // What was typed but not yet handed to a field belongs to the row.
        if (grid)
            grid->updateData();
        else
            edit->updateData();
        if (!ds->editing()) {
            // Editing an empty list would start a new, empty line and store
            // it: the list stays empty instead, and the name still tells the
            // caller that this table was the one in use.
            if (ds->isEmpty()) {
                tableName = ds->objectName();
                return true;
            }
            ds->edit();
        }
        if (ds->editing()) {
            if (ds->state() == db::DataSetState::Insert && !ds->modified()) {
                // A new line nobody typed in is not stored either.
                ds->cancel();
            } else if (postWanted) {
                ds->post();
            }
            tableName = ds->objectName();
            ds->refresh();
        }
    } catch (const std::exception& e) {
        warningBox(QStringLiteral("Fout in PostActiveControl: ") + control->objectName() +
                   QStringLiteral("\n") + messageOf(e));
        return false;
    }
    return true;
}

bool BewaarEnBereken(QWidget* activeControl)
{
    QString tableName;
    // A save that failed because the connection is lost was said in its
    // box; the recomputation would only meet the loss again.
    if (!PostActiveControl(activeControl, true, tableName) && data::DataModule1 &&
        data::DataModule1->connectionLost())
        return false;
    // The grid was the active control: its line is saved (or the list is
    // empty and nothing needed saving), and the totals are recomputed
    // whatever changed before, as the post of that line would have made
    // sure of.
    if (tableName == QLatin1String("Tbl_Ontv")) {
        data::GeenWijzigingen = false;
        return data::BerekenTotalen();
    }
    return true;
}

// ---- PasKolommenAan

std::vector<int> fitColumnWidths(std::vector<int> widths, const ColumnFit& grid)
{
    const int n = int(widths.size());
    if (n == 0)
        return widths;
    int total = std::accumulate(widths.begin(), widths.end(), 0);
    if (grid.columnLines)
        total += n;
    int available = grid.gridWidth - grid.scrollBarWidth;
    if (grid.indicator) {
        available -= 11;
        if (grid.columnLines)
            available -= 1;
    }
    if (grid.singleBorder)
        available -= grid.ctl3D ? 4 : 2;
    if (available > total) {
        const int more = (available - total) / n;
        for (int& w : widths)
            w += more;
    } else if (available < total) {
        const int less = (total - available + n - 1) / n;
        for (int& w : widths)
            w -= less;
    }
    return widths;
}

void PasKolommenAan(DBGrid* grid)
{
    std::vector<int> widths;
    widths.reserve(std::size_t(std::max(grid->columnCount(), 0)));
    for (int column = 0; column < grid->columnCount(); ++column)
        widths.push_back(grid->columnWidth(column));
    ColumnFit passing;
    passing.gridWidth = grid->width();
    passing.scrollBarWidth = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    passing.indicator = grid->hasIndicator();
    passing.columnLines = grid->options().testFlag(DBGrid::ColumnLines);
    passing.singleBorder = grid->frameShape() != QFrame::NoFrame;
    passing.ctl3D = grid->frameShadow() != QFrame::Plain;
    widths = fitColumnWidths(std::move(widths), passing);
    for (int column = 0; column < int(widths.size()); ++column)
        grid->setColumnWidth(column, std::max(0, widths[std::size_t(column)]));
}

// ---- Statusbarvakjes

std::vector<int> statusPanelWidths(int windowWidth)
{
    return {windowWidth / 8, windowWidth / 3, windowWidth / 7};
}

void Statusbarvakjes(QWidget* window,
                     const std::function<void(int panel, int width)>& setPanelWidth)
{
    try {
        if (!window || !setPanelWidth)
            throw core::AssertionFailed("Statusbarvakjes without window or status bar");
        const std::vector<int> widths = statusPanelWidths(window->frameGeometry().width());
        for (int panel = 0; panel < int(widths.size()); ++panel)
            setPanelWidth(panel, widths[std::size_t(panel)]);
    } catch (...) {
        warningBox(QStringLiteral("Fout: Statusbarvakjes"));
    }
}

// ---- SchermFactor

std::int32_t screenFactorFor(int screenWidth)
{
    return screenWidth / 640;
}

std::int32_t SchermFactor()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screenFactorFor(screen ? screen->geometry().width() : 0);
}

// ---- StartRekenmachine and WindowsMap

namespace {

ProgramStarter& starter()
{
    static ProgramStarter installed;
    return installed;
}

void startProgram(const QString& program)
{
    if (starter().startProgram) {
        starter().startProgram(program);
        return;
    }
#ifdef _WIN32
    // WinExec takes the command line in the system's ANSI code page.
    WinExec(program.toLocal8Bit().constData(), SW_SHOWNORMAL);
#else
    QProcess::startDetached(program, {});
#endif
}

void openDocument(const QString& document)
{
    if (starter().openDocument) {
        starter().openDocument(document);
        return;
    }
#ifdef _WIN32
    QWidget* owner = QApplication::activeWindow();
    ShellExecuteW(owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr, L"Open",
                  reinterpret_cast<const wchar_t*>(document.utf16()), nullptr, nullptr,
                  SW_SHOWNORMAL);
#else
    QDesktopServices::openUrl(QUrl::fromLocalFile(document));
#endif
}

} // namespace

ProgramStarter setProgramStarter(ProgramStarter replacement)
{
    return std::exchange(starter(), std::move(replacement));
}

QString systemCalculator()
{
    QStringList known{QStringLiteral("gnome-calculator"),
                      QStringLiteral("kcalc"),
                      QStringLiteral("galculator"),
                      QStringLiteral("qalculate-qt"),
                      QStringLiteral("qalculate-gtk"),
                      QStringLiteral("mate-calc"),
                      QStringLiteral("xcalc")};
    // The calculator of the desktop in use goes first.
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper();
    const std::pair<const char*, const char*> ownCalculators[] = {
        {"KDE", "kcalc"}, {"MATE", "mate-calc"}, {"GNOME", "gnome-calculator"}};
    for (const auto& [desktopName, calculator] : ownCalculators)
        if (desktop.contains(QLatin1String(desktopName)))
            known.move(known.indexOf(QLatin1String(calculator)), 0);
    for (const QString& name : known) {
        QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString WindowsMap()
{
#ifdef _WIN32
    wchar_t buffer[199];
    const UINT length = GetWindowsDirectoryW(buffer, 199);
    // A folder that does not fit reports the size it would need, which is
    // more than the buffer holds: the text stays empty then.
    if (length == 0 || length >= 199)
        return {};
    return QString::fromWCharArray(buffer, int(length));
#else
    // Linux has no Windows folder.
    return {};
#endif
}

void StartRekenmachine(const QString& which)
{
    try {
        if (which == QLatin1String("Calculator")) {
#ifdef _WIN32
            // Both starts are attempted; neither result is looked at.
            startProgram(WindowsMap() + QStringLiteral("\\Calc.exe"));
            startProgram(WindowsMap() + QStringLiteral("\\System32\\Calc.exe"));
#else
            // Linux: the first of the usual desktop calculators on PATH.
            const QString calculator = systemCalculator();
            if (!calculator.isEmpty())
                startProgram(calculator);
            else
                showInStatusBar(QStringLiteral("Geen rekenmachine gevonden"));
#endif
        }
#ifdef _WIN32
        // An open Windows calculator is kept above the other windows.
        if (HWND calc = FindWindowW(L"SciCalc", nullptr))
            SetWindowPos(calc, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
#else
        // Linux: there is no window class to look for and no portable way to
        // make another program's window topmost, so this step is left out.
#endif
        if (which == QLatin1String("EuroCalc")) {
            // Whether the desktop could open it is not looked at; that it is
            // not there at all is said.
#ifdef _WIN32
            const QString euroCalc =
                QDir::toNativeSeparators(QDir::currentPath()) + QStringLiteral("\\Calculator.exe");
#else
            const QString euroCalc = QDir::currentPath() + QStringLiteral("/Calculator");
#endif
            if (QFileInfo::exists(euroCalc))
                openDocument(euroCalc);
            else
                showInStatusBar(QStringLiteral("Geen eurocalculator gevonden: ") + euroCalc);
        }
    } catch (...) {
        errorBox(QStringLiteral("Fout bij uitvoeren"));
    }
}

} // namespace ui
