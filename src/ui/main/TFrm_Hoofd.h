// The module's window: one modal dialog per call, with the entry page (the
// grid of lines) and the overview page (the category totals), the toolbar
// with the declarant switch, and the two status bars.
//
// Every component carries its design name as objectName, so the window can
// be driven and checked from outside by name.
#pragma once

#include "ui/components/XPMenu.h"

#include <QDialog>
#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;
class QFrame;

namespace ui {
class EntryGrid;
}
namespace ui {
class DBGrid;
class DBEdit;
class GradientToolBar;
class FixedWidthTabBar;
class TAdvStatusBar;
class TDBLineEdit;
} // namespace ui

namespace ui {

// The window of the running call, set by the export; null before the first
// call. The application-wide handler hands a failure to it.
extern QPointer<QWidget> Frm_Hoofd;

class TFrm_Hoofd : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Hoofd(QWidget* parent = nullptr);
    ~TFrm_Hoofd() override;

    // The window of a call: the one built ahead by buildSpare when there is
    // one, else a new one. Either way it is new to this call: never shown,
    // bound to the data module and created (FormCreate) only now.
    static TFrm_Hoofd* create();
    // Builds the next call's window while nobody waits for it (at the end
    // of a call, the host's window shown again), so that opening the next
    // call costs only its own part: binding, FormCreate, FormShow. It takes
    // over the controls of `closed`, the window of the call before, put back
    // as they were built, when that window can give them (not shown, not
    // scaled, built for the same style, fonts and screen); else it builds new
    // ones. `closed` goes either way, native window, backing store and all.
    // The window stays hidden, unbound and without handlers until create()
    // takes it. Returns it when one was built (the caller owns it like every
    // window), nothing when one was waiting already.
    static TFrm_Hoofd* buildSpare(TFrm_Hoofd* closed = nullptr);

    // The routines of the window.
    void OpenTabellen();
    // Closes the tables; false when the connection is lost (found so here or
    // in the command under way), so that the database steps were not tried.
    bool SluitTabellen();
    void ToonAangever();

    // Handlers, public so that tests and the host-side driver can reach them.
    void FormCreate();
    void FormShow();
    // Runs at the end of every FormShow, once the window stands open with its
    // lines loaded: the benchmarks take that moment from here. Returns the
    // hook it replaces; an empty hook is none.
    using FormShowHook = std::function<void(TFrm_Hoofd&)>;
    static FormShowHook setFormShowHook(FormShowHook hook);
    void FormClose();
    void FormResize();
    void PageControl1Changing(int leaving);
    void PageControl1Change();
    void Nieuw1Click();
    void Afsluiten1Click();
    void Help1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButtonWisselManClick();
    void SpeedButtonWisselVrouwClick();
    // Every window-manager command Qt exposes arrives here before it is
    // carried out: the line is saved and the totals recomputed first.
    // Returns false when the command must not go on (a silent abort).
    bool WMSysCommand();
    // The application-wide handler of failures that escape a handler
    // (installed once by ui::installWindowWiring). It works on the newest
    // window (ui::Frm_Hoofd), not on an object: a value the focused
    // control refused is corrected there without a word; any other failure,
    // or one without a window, gets the standard report.
    static void OwnException(const std::exception& e);

    // Components, in the order the window declares them.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet_OntvRente = nullptr;
    ui::DBGrid* DBGrid_OntvRente = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Aangifte1 = nullptr;
    QAction* Nieuw1 = nullptr;
    QAction* Afsluiten1 = nullptr;
    QAction* Help1 = nullptr;
    QWidget* TbSht_Overzicht = nullptr;
    QFrame* Panel_Overzicht = nullptr;
    ui::TAdvStatusBar* StatusBar_Ontv = nullptr;
    ui::TAdvStatusBar* StatusBar_Overzicht = nullptr;
    ui::DBEdit* DBEdit1 = nullptr;
    ui::DBEdit* DBEdit2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    ui::DBEdit* DBEdit5 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label8 = nullptr;
    ui::DBEdit* DBEdit6 = nullptr;
    ui::GradientToolBar* ToolBar = nullptr;
    TXPMenu* XPMenu1 = nullptr;
    QLabel* Panel_Header = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QProgressBar* ProgressBar_Ontvangen = nullptr;
    ui::TDBLineEdit* DBLineEdit1 = nullptr;
    QToolButton* SpeedButtonWisselMan = nullptr;
    QToolButton* SpeedButtonWisselVrouw = nullptr;
    QPlainTextEdit* Memo_Gerestitueerde = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ui::FixedWidthTabBar* m_tabBar = nullptr;
    void unbindDataControls();
    struct ControlsOnly
    {
    };
    // Only the controls; complete() binds them, connects the handlers and
    // runs FormCreate.
    TFrm_Hoofd(ControlsOnly, QWidget* parent = nullptr);
    struct TakeOver
    {
    };
    // The controls of `closed` in a window of their own, as buildSpare says.
    TFrm_Hoofd(TakeOver, TFrm_Hoofd& closed);
    // What the controls were when built: what a window taking them over puts
    // back, and what they were built for.
    struct Design;
    std::unique_ptr<Design> m_design;
    // FormCreate scaled the contents (a stored multiplier other than 100).
    bool m_scaled = false;
    bool canLendControls() const;
    void setUpWindow();
    void attachEntryGrid();
    void anchorTotals();
    void recordDesign();
    void startControlsAfresh();
    void complete();
    void bindData();
    // The menu's colours as the window's creation sets them.
    void setMenuStyle();
    void buildWindow();
    void buildMenu();
    void buildToolBar();
    void buildEntryPage();
    void buildOverviewPage();
    void connectHandlers();
    // Key preview: the window sees each key before the focused control.
    bool FormKeyDown(QKeyEvent* event);
    void switchDeclarant(int declarant);
    // No declaration open (its tables could not be opened or were closed):
    // nothing of it is shown or editable, and a close writes nothing.
    void setDeclarationMissing(bool missing);
    // Stores the line being edited (an untouched one is dropped); false,
    // with the failure shown, when it stays in edit.
    bool saveLine();
    // Closing by the window's own commands (F12, Afsluiten), which are not
    // window-manager commands.
    void closeByOwnCommand();
    // The control whose data is saved before a command.
    QWidget* ActiveControl();
    // Selects a page the way the user does: the "changing" step first. False
    // when that step refused the change.
    bool choosePage(int target);
    void DBEdit1Enter();
    void Memo_GerestitueerdeEnter();

    ui::EntryGrid* m_entryGrid = nullptr;
    bool m_shown = false;
    bool m_inClose = false;
    bool m_closingByOwnCommand = false;
    bool m_inSysCommand = false;
    // The last window-manager command met the connection lost, and said so.
    bool m_sysCommandMetLoss = false;
    // The window-manager command that a close runs first met the connection
    // lost, and said so: the close's own database steps are not tried.
    bool m_lossMetInClose = false;
    bool m_changingPage = false;
    int m_currentPage = 0;
    // The key previewed last (compared by address only) and the widget that
    // had it last on its way up to the window.
    const QEvent* m_previewedKey = nullptr;
    QPointer<QWidget> m_previewedBy;
    // True after the declaration could not be found or linked: no row of
    // another declaration may be shown, changed or written.
    bool m_declarationMissing = false;
    // The data module's signals, connected while the window is bound.
    QList<QMetaObject::Connection> m_dataConnections;
};

} // namespace ui
