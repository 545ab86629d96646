#include "ui/main/TFrm_Hoofd.h"
#include "ui/main/TFrm_Hoofd_Opbouw.h"

#include "core/Errors.h"
#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "data/Totalen.h"
#include "data/WindowHooks.h"
#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Table.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/components/AlgemeneRoutines.h"
#include "ui/components/GradientToolBar.h"
#include "ui/components/Guard.h"
#include "ui/components/Kleuren.h"
#include "ui/components/Lettertype.h"
#include "ui/components/MessageBoxes.h"
#include "ui/components/NegatiefRood.h"
#include "ui/components/NulVoorLeeg.h"
#include "ui/components/OwnErrors.h"
#include "ui/components/Plaatjes.h"
#include "ui/components/RechtsVerankerd.h"
#include "ui/components/SchermRoutines.h"
#include "ui/components/StandaardFoutmelding.h"
#include "ui/components/StatusMelding.h"
#include "ui/components/StatusRoutines.h"
#include "ui/components/TDBLineEdit.h"
#include "ui/components/TabBalk.h"
#include "ui/components/VensterGeometrie.h"
#include "ui/components/Vertalingen.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/dbaware/DBGridInplaceEdit.h"
#include "ui/main/EntryGrid.h"
#include "ui/main/HostVenster.h"
#include "ui/main/VensterHerstel.h"
#include "ui/main/VensterMinimum.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

using opbouw::kleur;
using opbouw::zetAchtergrond;

namespace {

constexpr int PaginaInvoer = 0;
constexpr int PaginaOverzicht = 1;

// The declaration's row as the drawn status panels read it.
QString leesBelastingplichtigeVeld(const QString& veldNaam)
{
    db::Table* table = data::DataModule1 ? data::DataModule1->Tbl_Belastingplichtige : nullptr;
    if (!table || !table->active() || table->isEmpty())
        return {};
    return table->fieldByName(veldNaam)->asString().trimmed();
}

db::Table* tabel(db::Table* data::TDataModule1::*member)
{
    return data::DataModule1 ? data::DataModule1->*member : nullptr;
}

} // namespace

// ---------------------------------------------------------------- TFrm_Hoofd

TFrm_Hoofd::TFrm_Hoofd(QWidget* parent) : TFrm_Hoofd(Opbouw{}, parent)
{
    voltooi();
}

TFrm_Hoofd::TFrm_Hoofd(Opbouw, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Hoofd"));
    bouwVenster();
}

void TFrm_Hoofd::voltooi()
{
    koppelGegevens();
    verbindHandlers();
    ui::runGuarded([this] { FormCreate(); });
}

namespace {

// The window built ahead for the next call (see TFrm_Hoofd::bouwReserve).
QPointer<TFrm_Hoofd> g_reserve;

} // namespace

TFrm_Hoofd* TFrm_Hoofd::nieuw()
{
    TFrm_Hoofd* window = g_reserve.data();
    g_reserve.clear();
    if (!window)
        return new TFrm_Hoofd();
    window->voltooi();
    return window;
}

TFrm_Hoofd* TFrm_Hoofd::bouwReserve()
{
    if (g_reserve)
        return nullptr;
    g_reserve = new TFrm_Hoofd(Opbouw{});
    // The menu's look, which its creation gives it again at no cost, and
    // what the first showing would do for every control, done now too.
    g_reserve->zetMenuStijl();
    g_reserve->ensurePolished();
    g_reserve->layout()->activate();
    return g_reserve.data();
}

void TFrm_Hoofd::geefSchermbronnenVrij()
{
    if (isVisible())
        return;
    if (windowHandle())
        destroy();
    geefBesturingVrij();
}

namespace {

template <typename... T> void wisVerwijzingen(T*&... verwijzingen)
{
    ((verwijzingen = nullptr), ...);
}

} // namespace

void TFrm_Hoofd::geefBesturingVrij()
{
    // A closed window is never shown again: its controls (about 330 KiB and
    // 59 widgets, held until unload) go now, and only the window object
    // itself stays, empty. The data module finds the window's controls by
    // name, and finds none here.
    qApp->removeEventFilter(this);
    delete m_entryGrid;
    m_entryGrid = nullptr;
    m_tabBalk = nullptr;
    wisVerwijzingen(PageControl1, TabSheet_OntvRente, DBGrid_OntvRente, MainMenu1, Aangifte1,
                    Nieuw1, Afsluiten1, Help1, TbSht_Overzicht, Panel_Overzicht, StatusBar_Ontv,
                    StatusBar_Overzicht, DBEdit1, DBEdit2, Label4, Label5, Label6, DBEdit5,
                    ProgressBar1, Label1, Label8, DBEdit6, ToolBar, XPMenu1, Panel_Header,
                    SpeedButton1, SpeedButton2, SpeedButton3, ProgressBar_Ontvangen, DBLineEdit1,
                    SpeedButtonWisselMan, SpeedButtonWisselVrouw, Memo_Gerestitueerde);
    while (!children().isEmpty())
        delete children().last();
}

void TFrm_Hoofd::koppelGegevens()
{
    if (!data::DataModule1)
        return;
    DBGrid_OntvRente->setDataSource(data::DataModule1->DtSrc_OntvRente);
    const std::pair<ui::DBEdit*, const char*> velden[] = {{DBEdit1, "T_CAT1"},
                                                          {DBEdit2, "T_CAT2"},
                                                          {DBEdit6, "T_CAT3"},
                                                          {DBLineEdit1, "T_CAT4"},
                                                          {DBEdit5, "CALC_TOTAAL"}};
    for (const auto& [edit, veld] : velden) {
        edit->setDataSource(data::DataModule1->DtSrc_Totalen);
        edit->setDataField(QString::fromLatin1(veld));
    }
}

TFrm_Hoofd::~TFrm_Hoofd()
{
    qApp->removeEventFilter(this);
    // The entry grid's handlers watch the grid and the memo; they go first,
    // so that no event of a half-destroyed control reaches them.
    delete m_entryGrid;
    m_entryGrid = nullptr;
}

void TFrm_Hoofd::verbindHandlers()
{
    ui::connectGuarded(Nieuw1, &QAction::triggered, this, &TFrm_Hoofd::Nieuw1Click);
    ui::connectGuarded(Afsluiten1, &QAction::triggered, this, &TFrm_Hoofd::Afsluiten1Click);
    ui::connectGuarded(Help1, &QAction::triggered, this, &TFrm_Hoofd::Help1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TFrm_Hoofd::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TFrm_Hoofd::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TFrm_Hoofd::SpeedButton3Click);
    ui::connectGuarded(SpeedButtonWisselMan, &QToolButton::clicked, this,
                       &TFrm_Hoofd::SpeedButtonWisselManClick);
    ui::connectGuarded(SpeedButtonWisselVrouw, &QToolButton::clicked, this,
                       &TFrm_Hoofd::SpeedButtonWisselVrouwClick);
    // Opening the menu is a window-manager command: save and recompute first.
    ui::connectGuarded(Aangifte1, &QMenu::aboutToShow, this, &TFrm_Hoofd::WMSysCommand);

    // The page change: the "changing" step runs before the page is shown, so
    // the tab bar's request is intercepted and carried out by hand.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == m_currentPage)
            return;
        if (!m_changingPage) {
            // A change that did not come through the tab bar (by code):
            // run the "changing" step for the page left.
            const int leaving = m_currentPage;
            ui::runGuarded([&] { PageControl1Changing(leaving); });
        }
        m_currentPage = index;
        ui::runGuarded([this] { PageControl1Change(); });
    });

    StatusBar_Ontv->setDrawPanelHandler([this](TAdvStatusBar& bar, int panel, const QRect& rect) {
        ui::runGuardedInPaint(&bar, [&] {
            ui::StatusBar_OntvDrawPanel(bar, panel, rect, *ProgressBar_Ontvangen,
                                        data::HuidigeAangever, leesBelastingplichtigeVeld);
        });
    });
    StatusBar_Overzicht->setDrawPanelHandler(
        [this](TAdvStatusBar& bar, int panel, const QRect& rect) {
            ui::runGuardedInPaint(&bar, [&] {
                ui::StatusBar_OverzichtDrawPanel(bar, panel, rect, *ProgressBar1,
                                                 data::HuidigeAangever, leesBelastingplichtigeVeld);
            });
        });

    // The menu bar, the tab bar, the totals and the memo are watched through
    // the application-wide filter the window installs while it is shown.
}

// ---------------------------------------------------------------- life cycle

void TFrm_Hoofd::FormCreate()
{
    ui::ZetFormatSettings();
    ui::laadQtVertalingen();
    // Failures that escape a handler come to the newest window through the
    // route the module installed when it loaded (ui::installWindowWiring).
    // What a routine could not do (no calculator, no help file) is said in
    // the status bar of the page shown.
    ui::setMeldingOntvanger([venster = QPointer<TFrm_Hoofd>(this)](const QString& text) {
        if (!venster)
            return;
        ui::TAdvStatusBar* bar = venster->PageControl1->currentIndex() == PaginaInvoer
                                     ? venster->StatusBar_Ontv
                                     : venster->StatusBar_Overzicht;
        if (auto* melding = bar->findChild<ui::StatusMelding*>())
            melding->meldTijdelijk(text);
    });
    // Setting the application's icon tells every window about it, and the
    // windows of all earlier calls stay until unload: it is set again only
    // when another icon stands there.
    static qint64 gezetIcoon = 0;
    const QIcon icoon = ui::applicatieIcoon();
    if (gezetIcoon == 0 || QApplication::windowIcon().cacheKey() != gezetIcoon) {
        QApplication::setWindowIcon(icoon);
        gezetIcoon = QApplication::windowIcon().cacheKey();
    }
    setWindowIcon(icoon);
    ui::HerstelVensterPositie(this, std::string(ui::RegistryRoot));
    zetMenuStijl();
}

void TFrm_Hoofd::zetMenuStijl()
{
    XPMenu1->IconBackColor = QColor(0, 128, 192);
    XPMenu1->SelectColor = QColor(170, 227, 255);
    XPMenu1->CheckedColor = QColor(255, 128, 0);
    XPMenu1->Color = QColor(255, 255, 255);
    XPMenu1->apply(MainMenu1);
}

void TFrm_Hoofd::OwnException(const std::exception& e)
{
    if (!ui::TOwnError::CheckForError(e, qobject_cast<QWidget*>(data::Frm_Hoofd.data())))
        ui::ToonStandaardFoutmelding(e);
}

void TFrm_Hoofd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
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
    ui::verbergHostVenster(data::AanroeperVenster);
    data::DataModule1->QorIBConnection->open();
    m_changingPage = true;
    PageControl1->setCurrentIndex(PaginaInvoer);
    m_currentPage = PaginaInvoer;
    m_changingPage = false;
    OpenTabellen();
    ToonAangever();
    db::Table* belastingplichtige = tabel(&data::TDataModule1::Tbl_Belastingplichtige);
    const bool partner =
        !m_declaratieOntbreekt && belastingplichtige && belastingplichtige->active() &&
        belastingplichtige->fieldByName(QStringLiteral("FISCAAL_PARTNER"))->asString().trimmed() ==
            QLatin1String("J");
    SpeedButtonWisselVrouw->setEnabled(partner);
    DBGrid_OntvRente->setFocus();
    if (formShowHook())
        formShowHook()(*this);
}

void TFrm_Hoofd::OpenTabellen()
{
    m_declaratieOntbreekt =
        !data::DataModule1->OpenAangifte(data::HuidigeAangever, data::AangifteID);
    ui::DBGrid::Options options = DBGrid_OntvRente->options();
    options.setFlag(ui::DBGrid::Editing, !m_declaratieOntbreekt);
    DBGrid_OntvRente->setOptions(options);
}

void TFrm_Hoofd::ToonAangever()
{
    ui::KleurToolBar(*ToolBar, data::HuidigeAangever, true);
    zetAchtergrond(Panel_Header, data::HuidigeAangever == 2 ? kleur(ui::KleurPartner)
                                                            : kleur(ui::KleurBelastingplichtige));
}

void TFrm_Hoofd::SluitTabellen()
{
    data::TDataModule1& dm = *data::DataModule1;
    // Each step reports its own failure and the next one still runs: the
    // tables are closed whatever happened before.
    ui::runGuarded([&] {
        if (dm.Tbl_Ontv->active())
            dm.Tbl_Ontv->refresh();
    });
    data::OpslaanTabellen();
    // After "Kan record niet vinden" or a failed link the current rows are
    // not this declaration's: no end total is written then.
    if (!m_declaratieOntbreekt)
        data::EindTotalen();
    ui::runGuarded([&] { dm.SluitAlleTabellen(); });
}

bool TFrm_Hoofd::BewaarRegel()
{
    db::Table* ontv = tabel(&data::TDataModule1::Tbl_Ontv);
    if (!ontv || !ontv->active())
        return true;
    try {
        ui::NoEmptyRecord(DBGrid_OntvRente);
        // What the cell editor holds is written first; a modified line is
        // posted, an untouched one dropped.
        ontv->checkBrowseMode();
    } catch (const core::Abort&) {
        return false;
    } catch (const std::exception& e) {
        ui::errorBox(QStringLiteral("Fout: Opslaan regel\n") +
                     QString::fromStdString(core::innermostMessage(e)));
        return false;
    }
    return !ontv->editing();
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

void TFrm_Hoofd::SluitDoorVenster()
{
    m_sluitDoorVenster = true;
    close();
    m_sluitDoorVenster = false;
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
    ui::runGuarded([&] {
        // A close the window did not start itself (F12, the menu) comes from
        // the window manager: the title bar's close button, Alt+F4. That is
        // a window-manager command, which saves and recomputes first.
        goOn = BewaarRegel() && (m_sluitDoorVenster || WMSysCommand());
    });
    if (!goOn) {
        event->ignore();
        return;
    }
    m_inClose = true;
    FormClose();
    QDialog::closeEvent(event);
    m_inClose = false;
    ontkoppelDataBesturing();
}

void TFrm_Hoofd::ontkoppelDataBesturing()
{
    // A closed window stays, hidden, until the library unloads, and is never
    // shown again. Left bound to the data module's sources, its grid and
    // edits would follow every later call's tables: each change of a line
    // updated every earlier window too, and a call grew slower with each
    // call before it.
    for (ui::DBGrid* grid : findChildren<ui::DBGrid*>())
        grid->setDataSource(nullptr);
    for (ui::DBEdit* edit : findChildren<ui::DBEdit*>())
        edit->setDataSource(nullptr);
}

void TFrm_Hoofd::FormClose()
{
    // Whatever failed before, the next call starts clean: no table open, no
    // pending row, nothing of this call's filters, names or links.
    ui::runGuarded([this] { SluitTabellen(); });
    ui::runGuarded([] {
        if (data::DataModule1)
            data::DataModule1->ZetBeginstand();
    });
    ui::runGuarded([] {
        if (data::DataModule1)
            data::DataModule1->QorIBConnection->close();
    });
    qApp->removeEventFilter(this);
    ui::runGuarded([] { ui::herstelHostVenster(data::AanroeperVenster); });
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

void TFrm_Hoofd::WisselAangever(int aangever)
{
    // A line that cannot be stored keeps the window on its declarant.
    if (!BewaarRegel())
        return;
    ui::NoEmptyRecord(DBGrid_OntvRente);
    data::BewaarEnBereken(ActiveControl());
    SluitTabellen();
    data::HuidigeAangever = aangever;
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
    WisselAangever(1);
}

void TFrm_Hoofd::SpeedButtonWisselVrouwClick()
{
    WisselAangever(2);
}

// ---------------------------------------------------------------- pages

void TFrm_Hoofd::PageControl1Changing(int leaving)
{
    ui::NoEmptyRecord(DBGrid_OntvRente);
    data::OpslaanTabellen();
    if (leaving == PaginaInvoer)
        data::BerekenTotalen();
}

void TFrm_Hoofd::PageControl1Change()
{
    data::OpslaanTabellen();
    try {
        if (PageControl1->currentIndex() == PaginaInvoer) {
            setWindowTitle(QStringLiteral("Gerestitueerde bedragen"));
            DBGrid_OntvRente->setFocus();
            if (db::Table* ontv = tabel(&data::TDataModule1::Tbl_Ontv); ontv && ontv->active())
                ontv->last();
        } else {
            setWindowTitle(QStringLiteral("Overzicht Gerestitueerde bedragen"));
            PageControl1->setFocus();
            // A totals row whose sum does not fit 64 bits has no total (the
            // recomputation said so): it is not shown as 0.
            db::Table* totalen = tabel(&data::TDataModule1::Tbl_Totalen);
            const bool somTeGroot = totalen && totalen->active() && !totalen->isEmpty() &&
                                    data::DataModule1->Tbl_TotalenCALC_TOTAAL->isNull();
            for (QLineEdit* edit :
                 {static_cast<QLineEdit*>(DBEdit1), static_cast<QLineEdit*>(DBEdit2),
                  static_cast<QLineEdit*>(DBEdit6), static_cast<QLineEdit*>(DBLineEdit1),
                  static_cast<QLineEdit*>(DBEdit5)})
                if (edit->text().isEmpty() && !(edit == DBEdit5 && somTeGroot))
                    edit->setText(QStringLiteral("0"));
        }
    } catch (const std::exception& e) {
        ui::errorBox(QStringLiteral("Fout: Wisselen PageControl\n") +
                     QString::fromStdString(core::innermostMessage(e)));
    }
}

void TFrm_Hoofd::KiesPagina(int target)
{
    if (target == PageControl1->currentIndex())
        return;
    try {
        PageControl1Changing(PageControl1->currentIndex());
    } catch (const core::Abort&) {
        return; // an untouched empty line could not be dropped: stay
    }
    m_changingPage = true;
    PageControl1->setCurrentIndex(target);
    m_changingPage = false;
}

// ---------------------------------------------------------------- commands

void TFrm_Hoofd::Nieuw1Click()
{
    db::Table* ontv = tabel(&data::TDataModule1::Tbl_Ontv);
    if (PageControl1->currentIndex() != PaginaInvoer || !ontv || !ontv->active() ||
        ontv->editing() || m_declaratieOntbreekt)
        return;
    ontv->append();
}

void TFrm_Hoofd::Afsluiten1Click()
{
    ui::NoEmptyRecord(DBGrid_OntvRente);
    SluitDoorVenster();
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
    db::Table* ontv = tabel(&data::TDataModule1::Tbl_Ontv);
    if (PageControl1->currentIndex() != PaginaInvoer || !ontv || !ontv->active() ||
        ontv->recordCount() == 0 || m_declaratieOntbreekt)
        return;
    // What was typed in the cell belongs to the line being deleted: left in
    // the editor it would land on the line that becomes current.
    DBGrid_OntvRente->cancelEditor();
    ontv->remove();
    ontv->refresh();
}

void TFrm_Hoofd::SpeedButton3Click()
{
    ui::StartRekenmachine(QStringLiteral("Calculator"));
}

bool TFrm_Hoofd::WMSysCommand()
{
    if (m_inSysCommand || !data::DataModule1)
        return true;
    m_inSysCommand = true;
    bool goOn = true;
    try {
        ui::NoEmptyRecord(DBGrid_OntvRente);
        data::BewaarEnBereken(ActiveControl());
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
    const QPoint held(data::VensterPositie.Left, data::VensterPositie.Top);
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
    m_tabBalk->setTabBreedte((frameGeometry().width() - 12 * ui::SchermFactor()) /
                             PageControl1->count());
}

void TFrm_Hoofd::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    ui::runGuardedInPaint(this, [this] { ToonAangever(); });
}

bool TFrm_Hoofd::FormKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        ui::OpenHelpBestand();
        break;
    case Qt::Key_F12:
        QTimer::singleShot(0, this, [this] { SluitDoorVenster(); });
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // After the focused control has had the key, the focus moves on.
        QTimer::singleShot(0, this, [this] { focusNextPrevChild(true); });
        break;
    case Qt::Key_Up:
        QTimer::singleShot(0, this, [this] { focusNextPrevChild(false); });
        break;
    case Qt::Key_PageDown:
        KiesPagina((PageControl1->currentIndex() + 1) % PageControl1->count());
        break;
    case Qt::Key_PageUp:
        KiesPagina((PageControl1->currentIndex() + PageControl1->count() - 1) %
                   PageControl1->count());
        break;
    default:
        break;
    }
    return false; // never swallowed
}

bool TFrm_Hoofd::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Key preview: each key once, at its first receiver, before it. An
        // unhandled key travels on to the parents as the same event object,
        // which must not be previewed again. The address alone does not
        // tell: keys typed ahead are made one after another in the same
        // place. A key is the one previewed only while it travels, that is
        // when it comes to the parent of the widget that had it last.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this)
            break;
        const bool travelling =
            event == m_previewedKey && m_previewedBy && widget == m_previewedBy->parentWidget();
        m_previewedBy = widget;
        if (!travelling) {
            m_previewedKey = event;
            auto* key = static_cast<QKeyEvent*>(event);
            bool swallow = false;
            ui::runGuarded([&] { swallow = FormKeyDown(key); });
            // Alt alone enters the menu bar: a window-manager command.
            if (key->key() == Qt::Key_Alt)
                ui::runGuarded([this] { WMSysCommand(); });
            if (swallow)
                return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == MainMenu1) {
            ui::runGuarded([this] { WMSysCommand(); });
        } else if (watched == PageControl1->tabBar()) {
            // The tab bar changes the page on press; the "changing" step must
            // run first and may stop the change.
            const int target = PageControl1->tabBar()->tabAt(
                static_cast<QMouseEvent*>(event)->position().toPoint());
            if (target >= 0 && target != PageControl1->currentIndex()) {
                ui::runGuarded([&] { KiesPagina(target); });
                return true;
            }
        }
        break;
    case QEvent::FocusIn:
        if (watched == Memo_Gerestitueerde)
            ui::runGuarded([this] { Memo_GerestitueerdeEnter(); });
        else if (watched == DBEdit1 || watched == DBEdit2 || watched == DBEdit5 ||
                 watched == DBEdit6)
            ui::runGuarded([this] { DBEdit1Enter(); });
        break;
    case QEvent::EnterWhatsThisMode:
        ui::runGuarded([this] { WMSysCommand(); });
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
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
