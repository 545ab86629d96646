// The window's life cycle (created, shown, closed) and its handlers of
// events, commands and page changes. Its controls are built, bound and given
// back in TFrm_Hoofd_Build.cpp, its key preview is in TFrm_Hoofd_KeyPreview.cpp.
#include "ui/main/TFrm_Hoofd.h"
#include "ui/main/TFrm_Hoofd_Build.h"

#include "core/Errors.h"
#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "data/Totals.h"
#include "db/Field.h"
#include "db/Table.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/components/Colours.h"
#include "ui/components/FixedWidthTabBar.h"
#include "ui/components/GeneralRoutines.h"
#include "ui/components/Guard.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/OwnErrors.h"
#include "ui/components/Pictures.h"
#include "ui/components/ScreenRoutines.h"
#include "ui/components/StandardErrorMessage.h"
#include "ui/components/StatusMessage.h"
#include "ui/components/StatusRoutines.h"
#include "ui/components/TDBLineEdit.h"
#include "ui/components/Translations.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/dbaware/DBGridInplaceEdit.h"
#include "ui/main/EntryGrid.h"
#include "ui/main/HostWindowService.h"
#include "ui/main/OuterFrame.h"
#include "ui/main/WindowRestore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPoint>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

#include <string>
#include <utility>

namespace ui {

QPointer<QWidget> Frm_Hoofd;

using build::colourOf;
using build::setBackground;

namespace {

constexpr int EntryPage = 0;

db::Table* tableOf(db::Table* data::TDataModule1::*member)
{
    return data::DataModule1 ? data::DataModule1->*member : nullptr;
}

// Where Qt must hold the window so that its outer rectangle (GetWindowRect
// on Windows, invisible borders and all) stands at the host's position.
QPoint heldPosition(const QWidget& window)
{
    return QPoint(data::VensterPositie.Left, data::VensterPositie.Top) +
           ui::outerFrameOffset(window);
}

} // namespace

// ---------------------------------------------------------------- life cycle

void TFrm_Hoofd::FormCreate()
{
    ui::ZetFormatSettings();
    ui::loadQtTranslations();
    // Failures that escape a handler come to the newest window through the
    // route the module installed when it loaded (ui::installWindowWiring).
    // What a routine could not do (no calculator, no help file) is said in
    // the status bar of the page shown.
    ui::setMessageReceiver([form = QPointer<TFrm_Hoofd>(this)](const QString& text) {
        if (!form)
            return;
        ui::TAdvStatusBar* bar = form->PageControl1->currentIndex() == EntryPage
                                     ? form->StatusBar_Ontv
                                     : form->StatusBar_Overzicht;
        if (auto* message = bar->findChild<ui::StatusMessage*>())
            message->showTemporarily(text);
    });
    // Setting the application's icon tells every window about it, and the
    // windows of all earlier calls stay until unload: it is set again only
    // when another icon stands there.
    static qint64 iconKeySet = 0;
    const QIcon icon = ui::applicationIcon();
    if (iconKeySet == 0 || QApplication::windowIcon().cacheKey() != iconKeySet) {
        QApplication::setWindowIcon(icon);
        iconKeySet = QApplication::windowIcon().cacheKey();
    }
    setWindowIcon(icon);
    // Contents scaled by a stored multiplier are not put back as built: a
    // later call builds its controls anew.
    m_scaled = true;
    m_scaled = ui::HerstelVensterPositie(this, std::string(ui::RegistryRoot)) != ui::ScaleBase;
    setMenuStyle();
}

void TFrm_Hoofd::OwnException(const std::exception& e)
{
    if (!ui::TOwnError::CheckForError(e, ui::Frm_Hoofd.data()))
        ui::showStandardErrorMessage(e);
}

void TFrm_Hoofd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The native window exists now: its outer rectangle goes where the host
    // put the window (Qt placed its visible frame there).
    if (const QPoint offset = ui::outerFrameOffset(*this);
        !offset.isNull() && pos() == heldPosition(*this) - offset)
        move(heldPosition(*this));
    // A hidden window's pages are laid out only when it shows: the sizes
    // that follow the window's width are set again for the pages' real sizes.
    ui::runGuarded([this] { FormResize(); });
    if (m_shown)
        return;
    m_shown = true;
    qApp->installEventFilter(this);
    ui::runGuarded([this] { FormShow(); });
}

namespace {

TFrm_Hoofd::FormShowHook& formShowHook()
{
    static TFrm_Hoofd::FormShowHook hook;
    return hook;
}

} // namespace

TFrm_Hoofd::FormShowHook TFrm_Hoofd::setFormShowHook(FormShowHook hook)
{
    FormShowHook previous = std::move(formShowHook());
    formShowHook() = std::move(hook);
    return previous;
}

void TFrm_Hoofd::FormShow()
{
    ui::hideHostWindow(data::AanroeperVenster);
    // Until the declaration's tables are open nothing of it is shown, and a
    // close writes nothing (no end total from a window that opened nothing).
    m_declarationMissing = true;
    data::DataModule1->openConnection();
    m_changingPage = true;
    PageControl1->setCurrentIndex(EntryPage);
    m_currentPage = EntryPage;
    m_changingPage = false;
    OpenTabellen();
    ToonAangever();
    db::Table* taxpayer = tableOf(&data::TDataModule1::Tbl_Belastingplichtige);
    const bool partner =
        !m_declarationMissing && taxpayer && taxpayer->active() &&
        taxpayer->fieldByName(QStringLiteral("FISCAAL_PARTNER"))->asString().trimmed() ==
            QLatin1String("J");
    SpeedButtonWisselVrouw->setEnabled(partner);
    DBGrid_OntvRente->setFocus();
    if (formShowHook())
        formShowHook()(*this);
}

void TFrm_Hoofd::OpenTabellen()
{
    setDeclarationMissing(
        !data::DataModule1->openDeclaration(data::HuidigeAangever, data::AangifteID));
}

void TFrm_Hoofd::setDeclarationMissing(bool missing)
{
    m_declarationMissing = missing;
    ui::DBGrid::Options options = DBGrid_OntvRente->options();
    options.setFlag(ui::DBGrid::Editing, !m_declarationMissing);
    DBGrid_OntvRente->setOptions(options);
}

void TFrm_Hoofd::ToonAangever()
{
    ui::KleurToolBar(*ToolBar, data::HuidigeAangever, true);
    setBackground(Panel_Header, data::HuidigeAangever == 2 ? colourOf(ui::KleurPartner)
                                                           : colourOf(ui::KleurBelastingplichtige));
}

bool TFrm_Hoofd::SluitTabellen()
{
    data::TDataModule1& dm = *data::DataModule1;
    // Each step reports its own failure and the next one still runs: the
    // tables are closed whatever happened before. Only a connection found
    // lost, and not to be made anew, or one that never opened, ends the
    // steps that need the database: each would meet the same failure and
    // report it again, and wait for it. A loss the command before the close
    // met and said ends them before the first.
    ui::runGuarded([&] {
        try {
            if (dm.Tbl_Ontv->active() && !m_lossMetInClose)
                dm.Tbl_Ontv->refresh();
        } catch (const core::Abort&) {
            throw;
        } catch (const std::exception& e) {
            throw core::DatabaseError("Fout: Vernieuwen regels\n" + core::innermostMessage(e));
        }
    });
    const bool databaseThere = !m_lossMetInClose && !dm.connectionLost();
    if (databaseThere)
        data::OpslaanTabellen();
    // After "Kan record niet vinden" or a failed link the current rows are
    // not this declaration's: no end total is written then.
    if (!m_declarationMissing && databaseThere)
        data::EindTotalen();
    ui::runGuarded([&] { dm.closeAllTables(); });
    return databaseThere;
}

bool TFrm_Hoofd::saveLine()
{
    db::Table* lines = tableOf(&data::TDataModule1::Tbl_Ontv);
    if (!lines || !lines->active())
        return true;
    try {
        ui::dropEmptyLine(DBGrid_OntvRente);
        // What the cell editor holds is written first; a modified line is
        // posted, an untouched one dropped.
        lines->checkBrowseMode();
    } catch (const core::Abort&) {
        return false;
    } catch (const std::exception& e) {
        ui::errorBox(QStringLiteral("Fout: Opslaan regel\n") +
                     QString::fromStdString(core::innermostMessage(e)));
        return false;
    }
    return !lines->editing();
}

void TFrm_Hoofd::reject()
{
    // done() closes the window the same way as every other path.
    if (m_inClose)
        QDialog::reject();
    else
        close();
}

void TFrm_Hoofd::keyPressEvent(QKeyEvent* event)
{
    // The window has no cancel button: Escape (which a dialog takes for
    // "close") only ends what the focused control is doing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrm_Hoofd::closeByOwnCommand()
{
    m_closingByOwnCommand = true;
    close();
    m_closingByOwnCommand = false;
}

void TFrm_Hoofd::closeEvent(QCloseEvent* event)
{
    if (m_inClose) {
        event->accept();
        return;
    }
    // Every way of closing comes here. The line being edited is stored
    // first; when it cannot be, the window stays open with the line in edit,
    // so that the user can correct it or drop it with Escape.
    bool goOn = false;
    m_lossMetInClose = false;
    ui::runGuarded([&] {
        // A close the window did not start itself (F12, the menu) comes from
        // the window manager: the title bar's close button, Alt+F4. That is
        // a window-manager command, which saves and recomputes first.
        goOn = saveLine() && (m_closingByOwnCommand || WMSysCommand());
        m_lossMetInClose = goOn && !m_closingByOwnCommand && m_sysCommandMetLoss;
    });
    if (!goOn) {
        event->ignore();
        m_lossMetInClose = false;
        return;
    }
    m_inClose = true;
    FormClose();
    QDialog::closeEvent(event);
    m_inClose = false;
    m_lossMetInClose = false;
    unbindDataControls();
}

void TFrm_Hoofd::FormClose()
{
    // Whatever failed before, the next call starts clean: no table open, no
    // pending row, nothing of this call's filters, names or links.
    ui::runGuarded([this] { SluitTabellen(); });
    ui::runGuarded([] {
        if (data::DataModule1)
            data::DataModule1->resetToInitialState();
    });
    ui::runGuarded([] {
        if (data::DataModule1)
            data::DataModule1->QorIBConnection->close();
    });
    qApp->removeEventFilter(this);
    ui::runGuarded([] { ui::restoreHostWindow(data::AanroeperVenster); });
}

QWidget* TFrm_Hoofd::ActiveControl()
{
    QWidget* focused = QApplication::focusWidget();
    // While a cell is being typed in, Qt's focus is on the grid's cell editor;
    // for saving, the grid is the active control, so the line the user sees
    // is posted.
    // (PostActiveControl writes the typed text into its field, inside its
    // own guard: a value the field refuses must not leave a handler.)
    if (focused && focused == static_cast<QWidget*>(DBGrid_OntvRente->inplaceEditor()))
        return DBGrid_OntvRente;
    return focused;
}

// ---------------------------------------------------------------- switches

void TFrm_Hoofd::switchDeclarant(int declarant)
{
    // A line that cannot be stored keeps the window on its declarant.
    if (!saveLine())
        return;
    ui::NoEmptyRecord(DBGrid_OntvRente);
    // A connection lost on the way was said in one box, and the steps after
    // it would only meet it again: a loss while saving or recomputing keeps
    // the declarant and its tables as they stand, one while closing them
    // leaves the window without a declaration. F12 closes it either way.
    if (!ui::BewaarEnBereken(ActiveControl()))
        return;
    if (!SluitTabellen()) {
        setDeclarationMissing(true);
        return;
    }
    data::HuidigeAangever = declarant;
    OpenTabellen();
    ToonAangever();
    // The drawn panels show the declarant's name and role: painted again
    // now, not at the next page change.
    StatusBar_Ontv->update();
    StatusBar_Overzicht->update();
    PageControl1Change();
}

void TFrm_Hoofd::SpeedButtonWisselManClick()
{
    switchDeclarant(1);
}

void TFrm_Hoofd::SpeedButtonWisselVrouwClick()
{
    switchDeclarant(2);
}

// ---------------------------------------------------------------- pages

void TFrm_Hoofd::PageControl1Changing(int leaving)
{
    ui::NoEmptyRecord(DBGrid_OntvRente);
    // A save or recomputation that failed because the connection is lost
    // said so in its box; the page stays (the line in edit, if any), as the
    // totals the other page would show could not be brought up to date.
    if (!data::OpslaanTabellen() && data::DataModule1->connectionLost())
        throw core::Abort();
    if (leaving == EntryPage && !data::BerekenTotalen())
        throw core::Abort();
}

void TFrm_Hoofd::PageControl1Change()
{
    data::OpslaanTabellen();
    try {
        if (PageControl1->currentIndex() == EntryPage) {
            setWindowTitle(QStringLiteral("Gerestitueerde bedragen"));
            DBGrid_OntvRente->setFocus();
            if (db::Table* lines = tableOf(&data::TDataModule1::Tbl_Ontv); lines && lines->active())
                lines->last();
        } else {
            setWindowTitle(QStringLiteral("Overzicht Gerestitueerde bedragen"));
            PageControl1->setFocus();
            // A totals row whose sum does not fit 64 bits has no total (the
            // recomputation said so): it is not shown as 0.
            db::Table* totals = tableOf(&data::TDataModule1::Tbl_Totalen);
            const bool sumTooLarge = totals && totals->active() && !totals->isEmpty() &&
                                     data::DataModule1->Tbl_TotalenCALC_TOTAAL->isNull();
            for (QLineEdit* edit :
                 {static_cast<QLineEdit*>(DBEdit1), static_cast<QLineEdit*>(DBEdit2),
                  static_cast<QLineEdit*>(DBEdit6), static_cast<QLineEdit*>(DBLineEdit1),
                  static_cast<QLineEdit*>(DBEdit5)})
                if (edit->text().isEmpty() && !(edit == DBEdit5 && sumTooLarge))
                    edit->setText(QStringLiteral("0"));
        }
    } catch (const std::exception& e) {
        ui::errorBox(QStringLiteral("Fout: Wisselen PageControl\n") +
                     QString::fromStdString(core::innermostMessage(e)));
    }
}

bool TFrm_Hoofd::choosePage(int target)
{
    if (target == PageControl1->currentIndex())
        return true;
    try {
        PageControl1Changing(PageControl1->currentIndex());
    } catch (const core::Abort&) {
        // An untouched empty line could not be dropped, or the connection
        // was found lost: stay.
        return false;
    }
    m_changingPage = true;
    PageControl1->setCurrentIndex(target);
    m_changingPage = false;
    return true;
}

// ---------------------------------------------------------------- commands

void TFrm_Hoofd::Nieuw1Click()
{
    db::Table* lines = tableOf(&data::TDataModule1::Tbl_Ontv);
    if (PageControl1->currentIndex() != EntryPage || !lines || !lines->active() ||
        lines->editing() || m_declarationMissing)
        return;
    lines->append();
}

void TFrm_Hoofd::Afsluiten1Click()
{
    ui::NoEmptyRecord(DBGrid_OntvRente);
    closeByOwnCommand();
}

void TFrm_Hoofd::Help1Click()
{
    ui::OpenHelpBestand();
}

void TFrm_Hoofd::SpeedButton1Click()
{
    ui::StartRekenmachine(QStringLiteral("EuroCalc"));
}

void TFrm_Hoofd::SpeedButton2Click()
{
    db::Table* lines = tableOf(&data::TDataModule1::Tbl_Ontv);
    if (PageControl1->currentIndex() != EntryPage || !lines || !lines->active() ||
        lines->recordCount() == 0 || m_declarationMissing)
        return;
    // What was typed in the cell belongs to the line being deleted: left in
    // the editor it would land on the line that becomes current.
    DBGrid_OntvRente->cancelEditor();
    lines->remove();
    lines->refresh();
}

void TFrm_Hoofd::SpeedButton3Click()
{
    ui::StartRekenmachine(QStringLiteral("Calculator"));
}

bool TFrm_Hoofd::WMSysCommand()
{
    m_sysCommandMetLoss = false;
    if (m_inSysCommand || !data::DataModule1)
        return true;
    m_inSysCommand = true;
    bool goOn = true;
    try {
        ui::NoEmptyRecord(DBGrid_OntvRente);
        // A close that comes after would meet the same loss: it is said once.
        m_sysCommandMetLoss = !ui::BewaarEnBereken(ActiveControl());
    } catch (const core::Abort&) {
        goOn = false;
    } catch (...) {
        m_inSysCommand = false;
        throw;
    }
    m_inSysCommand = false;
    return goOn;
}

// ---------------------------------------------------------------- events

void TFrm_Hoofd::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    const QPoint held = heldPosition(*this);
    if (pos() != held) {
        if (event->spontaneous())
            ui::runGuarded([this] { WMSysCommand(); });
        move(held);
    }
}

void TFrm_Hoofd::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ui::runGuarded([this] { FormResize(); });
}

void TFrm_Hoofd::FormResize()
{
    ui::EntryGrid::KolomBreedtes(DBGrid_OntvRente);
    ui::Statusbarvakjes(this, StatusBar_Ontv);
    ui::Statusbarvakjes(this, StatusBar_Overzicht);
    // The window's outer width, as for the status panels: each whole tab.
    m_tabBar->setTabWidth((frameGeometry().width() - 12 * ui::SchermFactor()) /
                          PageControl1->count());
}

void TFrm_Hoofd::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    ui::runGuardedInPaint(this, [this] { ToonAangever(); });
}

void TFrm_Hoofd::DBEdit1Enter()
{
    PageControl1->setFocus();
}

void TFrm_Hoofd::Memo_GerestitueerdeEnter()
{
    DBGrid_OntvRente->setFocus();
}

} // namespace ui
