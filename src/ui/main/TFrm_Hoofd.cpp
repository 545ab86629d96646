#include "ui/main/TFrm_Hoofd.h"

#include "config/ModuleConfiguratie.h"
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

using ui::GradientToolBar;
using ui::TAdvStatusBar;

namespace {

constexpr int PaginaInvoer = 0;
constexpr int PaginaOverzicht = 1;

// The caption of the tab under the mouse lit in the system's hot-light blue.
const QString TabBladStijl = QStringLiteral("QTabBar::tab:hover { color: #0066cc; }");

// A tab widget that takes the tab bar it is given (its setter is protected).
class PaginaControle : public QTabWidget
{
public:
    explicit PaginaControle(QWidget* parent) : QTabWidget(parent) {}
    using QTabWidget::setTabBar;
};

// The page control's frame takes 2 pixels on each side of the pages; 2 more
// inside each page keep its contents as far from the page control's edges
// as designed (776 wide in a page control of 784).
constexpr int PaginaMarge = 2;

QColor kleur(std::uint32_t waarde)
{
    return ui::kleurVanWaarde(waarde);
}

void zetAchtergrond(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void zetTekstkleur(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// The declaration's row as the drawn status panels read it.
QString leesBelastingplichtigeVeld(const QString& veldNaam)
{
    db::Table* table = gr::DataModule1 ? gr::DataModule1->Tbl_Belastingplichtige : nullptr;
    if (!table || !table->active() || table->isEmpty())
        return {};
    return table->fieldByName(veldNaam)->asString().trimmed();
}

db::Table* tabel(db::Table* TDataModule1::*member)
{
    return gr::DataModule1 ? gr::DataModule1->*member : nullptr;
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
    if (!gr::DataModule1)
        return;
    DBGrid_OntvRente->setDataSource(gr::DataModule1->DtSrc_OntvRente);
    const std::pair<ui::DBEdit*, const char*> velden[] = {{DBEdit1, "T_CAT1"},
                                                          {DBEdit2, "T_CAT2"},
                                                          {DBEdit6, "T_CAT3"},
                                                          {DBLineEdit1, "T_CAT4"},
                                                          {DBEdit5, "CALC_TOTAAL"}};
    for (const auto& [edit, veld] : velden) {
        edit->setDataSource(gr::DataModule1->DtSrc_Totalen);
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

void TFrm_Hoofd::bouwVenster()
{
    // A sizeable dialog with the system menu, close and context help; no
    // minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral("Gerestitueerde bedragen"));
    setFont(ui::lettertype(QStringLiteral("MS Sans Serif"), 13, false));
    setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    bouwMenu();
    layout->setMenuBar(MainMenu1);
    bouwToolBar();
    layout->addWidget(ToolBar);

    auto* paginas = new PaginaControle(this);
    m_tabBalk = new ui::TabBalk(paginas);
    paginas->setTabBar(m_tabBalk);
    PageControl1 = paginas;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    // Not a tab stop, but it holds the focus on the overview page.
    PageControl1->setFocusPolicy(Qt::ClickFocus);
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    PageControl1->setFont(ui::lettertype(QStringLiteral("MS Sans Serif"), 13, true));
    m_tabBalk->setStyleSheet(TabBladStijl);
    m_tabBalk->setTabBreedte(200);
    layout->addWidget(PageControl1, 1);

    bouwInvoerPagina();
    bouwOverzichtPagina();

    setTabOrder(PageControl1, ToolBar);
    setMinimumSize(gr::minimaleVenstergrootte(*this));
    resize(784, 502 + MainMenu1->sizeHint().height());
}

void TFrm_Hoofd::bouwMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    Aangifte1 = MainMenu1->addMenu(QStringLiteral("Aangifte"));
    Aangifte1->setObjectName(QStringLiteral("Aangifte1"));
    Nieuw1 = Aangifte1->addAction(QStringLiteral("Nieuw"));
    Nieuw1->setObjectName(QStringLiteral("Nieuw1"));
    Nieuw1->setShortcut(QKeySequence(Qt::Key_Insert));
    Nieuw1->setShortcutContext(Qt::WindowShortcut);
    addAction(Nieuw1); // the shortcut works with the menu closed
    Afsluiten1 = Aangifte1->addAction(QStringLiteral("Afsluiten"));
    Afsluiten1->setObjectName(QStringLiteral("Afsluiten1"));
    Help1 = MainMenu1->addAction(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    XPMenu1 = new TXPMenu(this);
    XPMenu1->setObjectName(QStringLiteral("XPMenu1"));
}

void TFrm_Hoofd::bouwToolBar()
{
    ToolBar = new GradientToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setFixedHeight(43);
    struct Knop
    {
        QToolButton** button;
        const char* name;
        ui::ToolBarPlaatje plaatje;
        int left;
    };
    const Knop knoppen[] = {
        {&SpeedButton1, "SpeedButton1", ui::ToolBarPlaatje::Euro, 0},
        {&SpeedButton2, "SpeedButton2", ui::ToolBarPlaatje::Prullenbak, 40},
        {&SpeedButton3, "SpeedButton3", ui::ToolBarPlaatje::Rekenmachine, 80},
        {&SpeedButtonWisselMan, "SpeedButtonWisselMan", ui::ToolBarPlaatje::Man, 120},
        {&SpeedButtonWisselVrouw, "SpeedButtonWisselVrouw", ui::ToolBarPlaatje::Vrouw, 160},
    };
    for (const Knop& knop : knoppen) {
        auto* button = new QToolButton(ToolBar);
        button->setObjectName(QString::fromLatin1(knop.name));
        // The edge lines lie outside the toolbar's client area, where the
        // buttons' places count from: 39 high, they fill it.
        button->setGeometry(GradientToolBar::Edge + knop.left, GradientToolBar::Edge, 40, 39);
        button->setFocusPolicy(Qt::NoFocus);
        const QPixmap picture = ui::toolBarPlaatje(knop.plaatje);
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        *knop.button = button;
    }
    // What each picture stands for, in words.
    SpeedButton1->setToolTip(QStringLiteral("Eurocalculator"));
    SpeedButton2->setToolTip(QStringLiteral("Regel verwijderen"));
    SpeedButton3->setToolTip(QStringLiteral("Rekenmachine"));
    SpeedButtonWisselMan->setToolTip(QStringLiteral("Belastingplichtige"));
    SpeedButtonWisselVrouw->setToolTip(QStringLiteral("Partner"));
}

void TFrm_Hoofd::bouwInvoerPagina()
{
    TabSheet_OntvRente = new QWidget;
    TabSheet_OntvRente->setObjectName(QStringLiteral("TabSheet_OntvRente"));
    auto* layout = new QVBoxLayout(TabSheet_OntvRente);
    layout->setContentsMargins(PaginaMarge, 0, PaginaMarge, 0);
    layout->setSpacing(0);

    DBGrid_OntvRente = gr::EntryGrid::createGrid(TabSheet_OntvRente);
    layout->addWidget(DBGrid_OntvRente, 1);

    Memo_Gerestitueerde = gr::EntryGrid::createMemo(TabSheet_OntvRente);
    Memo_Gerestitueerde->setFixedHeight(105);
    layout->addWidget(Memo_Gerestitueerde);

    StatusBar_Ontv = new TAdvStatusBar(TabSheet_OntvRente);
    StatusBar_Ontv->setObjectName(QStringLiteral("StatusBar_Ontv"));
    StatusBar_Ontv->setFixedHeight(21);
    StatusBar_Ontv->addPanel(100, TAdvStatusBar::PanelStyle::Text);
    StatusBar_Ontv->addPanel(200, TAdvStatusBar::PanelStyle::OwnerDraw);
    StatusBar_Ontv->addPanel(100, TAdvStatusBar::PanelStyle::Text);
    StatusBar_Ontv->addPanel(50, TAdvStatusBar::PanelStyle::OwnerDraw);
    layout->addWidget(StatusBar_Ontv);
    ProgressBar_Ontvangen = new QProgressBar(StatusBar_Ontv);
    ProgressBar_Ontvangen->setObjectName(QStringLiteral("ProgressBar_Ontvangen"));
    ProgressBar_Ontvangen->setGeometry(424, 8, 150, 9);
    ProgressBar_Ontvangen->setRange(0, 100);
    ProgressBar_Ontvangen->setTextVisible(false);

    // Panel 1 takes the column name while typing; a drawn panel does not show it.
    m_entryGrid = new gr::EntryGrid(
        DBGrid_OntvRente, Memo_Gerestitueerde,
        [this](int panel, const QString& text) { StatusBar_Ontv->setPanelText(panel, text); },
        this);
    // Why a key or value was refused, or what to do with an empty list,
    // where the idle progress bar stands.
    auto* melding = new ui::StatusMelding(StatusBar_Ontv, ProgressBar_Ontvangen);
    melding->setObjectName(QStringLiteral("Melding_Ontv"));
    m_entryGrid->setMeldingSetter([melding](const QString& text) { melding->toon(text); });

    PageControl1->addTab(TabSheet_OntvRente, QStringLiteral("Gerestitueerde"));
}

void TFrm_Hoofd::bouwOverzichtPagina()
{
    TbSht_Overzicht = new QWidget;
    TbSht_Overzicht->setObjectName(QStringLiteral("TbSht_Overzicht"));
    auto* layout = new QVBoxLayout(TbSht_Overzicht);
    layout->setContentsMargins(PaginaMarge, 0, PaginaMarge, 0);
    layout->setSpacing(0);

    Panel_Header =
        new QLabel(QStringLiteral(" INFORMATIE") + QString(66, QLatin1Char(' ')), TbSht_Overzicht);
    Panel_Header->setObjectName(QStringLiteral("Panel_Header"));
    Panel_Header->setFixedHeight(21);
    Panel_Header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel_Header->setFont(ui::lettertype(QStringLiteral("MS Sans Serif"), 13, true));
    zetAchtergrond(Panel_Header, kleur(ui::KleurRood));
    zetTekstkleur(Panel_Header, Qt::white);
    layout->addWidget(Panel_Header);

    Panel_Overzicht = new QFrame(TbSht_Overzicht);
    Panel_Overzicht->setObjectName(QStringLiteral("Panel_Overzicht"));
    Panel_Overzicht->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel_Overzicht->setLineWidth(1);
    zetAchtergrond(Panel_Overzicht, kleur(ui::KleurAchtergrond));
    layout->addWidget(Panel_Overzicht, 1);

    struct Rij
    {
        int top;
        QLabel** label;
        const char* labelNaam;
        const char* caption;
        int labelWidth;
        QColor colour;
    };
    const QColor geel = kleur(ui::KleurGeel);
    const Rij rijen[] = {
        {16, &Label4, "Label4", "Alimentatie, uitgaven monumentenpand   ", 283, Qt::white},
        {46, &Label5, "Label5", "Premies arbeidongeschiktheid   ", 224, Qt::white},
        {76, &Label1, "Label1", "WAZ premies   ", 106, Qt::white},
        {106, &Label8, "Label8", "Negatieve UIV   ", 114, Qt::white},
        {136, &Label6, "Label6", "Totaal gerestitueerde   ", 169, geel},
    };
    for (const Rij& rij : rijen) {
        auto* label = new QLabel(QString::fromLatin1(rij.caption), Panel_Overzicht);
        label->setObjectName(QString::fromLatin1(rij.labelNaam));
        label->setFont(ui::lettertype(QStringLiteral("MS Sans Serif"), 13, true));
        // Sized to the caption, as designed (rij.labelWidth with the designed
        // face); another face needs another width.
        label->setGeometry(16, rij.top, std::max(rij.labelWidth, label->sizeHint().width()), 16);
        zetTekstkleur(label, rij.colour);
        *rij.label = label;
    }

    const QFont waardeFont = ui::lettertype(QStringLiteral("Courier New"), 15, true);
    auto maakWaarde = [&](QLineEdit* edit, const char* name, int top, int left, int width,
                          const QColor& colour, bool readOnly) {
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(left, top, width, 21);
        edit->setFont(waardeFont);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setReadOnly(readOnly);
        zetAchtergrond(edit, kleur(ui::KleurAchtergrond));
        zetTekstkleur(edit, colour);
    };
    DBEdit1 = new ui::DBEdit(Panel_Overzicht);
    maakWaarde(DBEdit1, "DBEdit1", 16, 642, 90, Qt::white, true);
    DBEdit2 = new ui::DBEdit(Panel_Overzicht);
    maakWaarde(DBEdit2, "DBEdit2", 46, 642, 90, Qt::white, true);
    DBEdit6 = new ui::DBEdit(Panel_Overzicht);
    maakWaarde(DBEdit6, "DBEdit6", 76, 642, 90, Qt::white, true);
    DBLineEdit1 = new ui::TDBLineEdit(Panel_Overzicht);
    maakWaarde(DBLineEdit1, "DBLineEdit1", 106, 611, 121, Qt::white, false);
    DBLineEdit1->setLineAfstand(5);
    DBLineEdit1->setSign(QStringLiteral("+"));
    DBLineEdit1->setSignSize(14);
    DBLineEdit1->setSignHeight(22);
    DBLineEdit1->setLineColor(geel);
    DBLineEdit1->setLineDikte(0);
    DBEdit5 = new ui::DBEdit(Panel_Overzicht);
    maakWaarde(DBEdit5, "DBEdit5", 136, 642, 90, geel, true);
    for (QLineEdit* waarde :
         std::initializer_list<QLineEdit*>{DBEdit1, DBEdit2, DBEdit6, DBLineEdit1, DBEdit5})
        ui::NegatiefRood::volg(waarde);
    // The read-only totals keep their "0" and are no tab stops: Tab on the
    // page goes to the one total that takes typing.
    for (QLineEdit* waarde :
         std::initializer_list<QLineEdit*>{DBEdit1, DBEdit2, DBEdit6, DBEdit5}) {
        ui::NulVoorLeeg::volg(waarde);
        waarde->setFocusPolicy(Qt::ClickFocus);
    }
    // The amounts, the sum line and its sign keep their distance to the
    // right edge when the window is made wider or narrower.
    new ui::RechtsVerankerd(this, {DBEdit1, DBEdit2, DBEdit6, DBLineEdit1, DBEdit5});
    // Tab order of the panel: 1, 2, 5, 6, line edit.
    setTabOrder(DBEdit1, DBEdit2);
    setTabOrder(DBEdit2, DBEdit5);
    setTabOrder(DBEdit5, DBEdit6);
    setTabOrder(DBEdit6, DBLineEdit1);

    StatusBar_Overzicht = new TAdvStatusBar(TbSht_Overzicht);
    StatusBar_Overzicht->setObjectName(QStringLiteral("StatusBar_Overzicht"));
    StatusBar_Overzicht->setFixedHeight(21);
    StatusBar_Overzicht->addPanel(100, TAdvStatusBar::PanelStyle::Text);
    StatusBar_Overzicht->addPanel(230, TAdvStatusBar::PanelStyle::OwnerDraw);
    StatusBar_Overzicht->addPanel(100, TAdvStatusBar::PanelStyle::OwnerDraw);
    StatusBar_Overzicht->addPanel(50, TAdvStatusBar::PanelStyle::OwnerDraw);
    layout->addWidget(StatusBar_Overzicht);
    ProgressBar1 = new QProgressBar(StatusBar_Overzicht);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(444, 6, 150, 8);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    (new ui::StatusMelding(StatusBar_Overzicht, ProgressBar1))
        ->setObjectName(QStringLiteral("Melding_Overzicht"));
    // A category 4 total its field refuses says why, as the grid does.
    DBLineEdit1->onRefused = [](const QString& text) {
        ui::meldInStatusbalk(gr::EntryGrid::redenGeweigerdBedrag(text));
    };

    PageControl1->addTab(TbSht_Overzicht, QStringLiteral("Overzicht"));
}

void TFrm_Hoofd::verbindHandlers()
{
    connect(Nieuw1, &QAction::triggered, this,
            [this] { ui::runGuarded([this] { Nieuw1Click(); }); });
    connect(Afsluiten1, &QAction::triggered, this,
            [this] { ui::runGuarded([this] { Afsluiten1Click(); }); });
    connect(Help1, &QAction::triggered, this, [this] { ui::runGuarded([this] { Help1Click(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { ui::runGuarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { ui::runGuarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this,
            [this] { ui::runGuarded([this] { SpeedButton3Click(); }); });
    connect(SpeedButtonWisselMan, &QToolButton::clicked, this,
            [this] { ui::runGuarded([this] { SpeedButtonWisselManClick(); }); });
    connect(SpeedButtonWisselVrouw, &QToolButton::clicked, this,
            [this] { ui::runGuarded([this] { SpeedButtonWisselVrouwClick(); }); });
    // Opening the menu is a window-manager command: save and recompute first.
    connect(Aangifte1, &QMenu::aboutToShow, this,
            [this] { ui::runGuarded([this] { WMSysCommand(); }); });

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
                                        gr::HuidigeAangever, leesBelastingplichtigeVeld);
        });
    });
    StatusBar_Overzicht->setDrawPanelHandler(
        [this](TAdvStatusBar& bar, int panel, const QRect& rect) {
            ui::runGuardedInPaint(&bar, [&] {
                ui::StatusBar_OverzichtDrawPanel(bar, panel, rect, *ProgressBar1,
                                                 gr::HuidigeAangever, leesBelastingplichtigeVeld);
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
    // route the module installed when it loaded (gr::installWindowWiring).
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
    if (!ui::TOwnError::CheckForError(e, qobject_cast<QWidget*>(gr::Frm_Hoofd.data())))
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
    ui::verbergHostVenster(gr::AanroeperVenster);
    gr::DataModule1->QorIBConnection->open();
    m_changingPage = true;
    PageControl1->setCurrentIndex(PaginaInvoer);
    m_currentPage = PaginaInvoer;
    m_changingPage = false;
    OpenTabellen();
    ToonAangever();
    db::Table* belastingplichtige = tabel(&TDataModule1::Tbl_Belastingplichtige);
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
    TDataModule1& dm = *gr::DataModule1;
    dm.ZetBeginstand();
    const bool partner = gr::HuidigeAangever == 2;
    gr::TotalenTabelNaam =
        partner ? QStringLiteral(" P_TotOntvangen ") : QStringLiteral(" TotOntvangen ");
    m_declaratieOntbreekt = false;

    try {
        if (config::GeefApplicatieConfiguratie().DriverID() == "MySQL")
            dm.Tbl_Belastingplichtige->setCursorKind(db::CursorKind::Dynamic);
        dm.Tbl_Belastingplichtige->open();
        dm.Tbl_Ontv->setFilter(QStringLiteral("Aangever = %1").arg(gr::HuidigeAangever));
        dm.Tbl_Ontv->setFiltered(true);
        dm.Tbl_Ontv->open();
        dm.Tbl_B_EindTotalen->open();
        dm.Tbl_P_EindTotalen->open();
    } catch (const std::exception& e) {
        ui::errorBox(QStringLiteral("Fout: Openen tabellen \n\r") +
                     QString::fromStdString(core::innermostMessage(e)));
    }

    dm.Tbl_Belastingplichtige->setKey();
    dm.Tbl_BelastingplichtigeID->setValue(gr::AangifteID);
    if (!dm.Tbl_Belastingplichtige->gotoKey()) {
        ui::errorBox(QStringLiteral("Kan record niet vinden"));
        m_declaratieOntbreekt = true;
    }

    dm.Tbl_Totalen->setTableName(partner ? QStringLiteral("P_TotOntvangen")
                                         : QStringLiteral("TotOntvangen"));
    dm.Tbl_Totalen->open();
    // Without the declaration there is no ID to give a totals row.
    if (!m_declaratieOntbreekt)
        ui::Fill(dm.Tbl_Totalen, std::int32_t(dm.Tbl_BelastingplichtigeID->value().toLongLong()));

    try {
        dm.Tbl_Ontv->setIndexName(QStringLiteral("Index_Ontvangen"));
        dm.Tbl_Ontv->setMasterSource(dm.DtSrc_Belastingplichtige);
        dm.Tbl_Ontv->setMasterFields(QStringLiteral("ID"));
        dm.Tbl_Totalen->setIndexName(partner ? QStringLiteral("INDEX_P_TOTONTVANGEN")
                                             : QStringLiteral("INDEX_TOTONTVANGEN"));
        dm.Tbl_Totalen->setMasterSource(dm.DtSrc_Belastingplichtige);
        dm.Tbl_Totalen->setMasterFields(QStringLiteral("ID"));
        dm.Tbl_B_EindTotalen->setIndexName(QStringLiteral("INDEX_B_TOTALEN"));
        dm.Tbl_B_EindTotalen->setMasterSource(dm.DtSrc_Belastingplichtige);
        dm.Tbl_B_EindTotalen->setMasterFields(QStringLiteral("ID"));
        dm.Tbl_P_EindTotalen->setIndexName(QStringLiteral("INDEX_P_TOTALEN"));
        dm.Tbl_P_EindTotalen->setMasterSource(dm.DtSrc_Belastingplichtige);
        dm.Tbl_P_EindTotalen->setMasterFields(QStringLiteral("ID"));
    } catch (const std::exception& e) {
        ui::errorBox(QStringLiteral("Fout in relatie \n\r") +
                     QString::fromStdString(core::innermostMessage(e)));
        m_declaratieOntbreekt = true;
    }
    // A declaration that was not found or not linked shows no lines and
    // takes none: nothing of another declaration may be shown or changed.
    if (m_declaratieOntbreekt)
        for (db::Table* table :
             {dm.Tbl_Ontv, dm.Tbl_Totalen, dm.Tbl_B_EindTotalen, dm.Tbl_P_EindTotalen})
            table->close();
    ui::DBGrid::Options options = DBGrid_OntvRente->options();
    options.setFlag(ui::DBGrid::Editing, !m_declaratieOntbreekt);
    DBGrid_OntvRente->setOptions(options);
}

void TFrm_Hoofd::ToonAangever()
{
    ui::KleurToolBar(*ToolBar, gr::HuidigeAangever, true);
    zetAchtergrond(Panel_Header, gr::HuidigeAangever == 2 ? kleur(ui::KleurPartner)
                                                          : kleur(ui::KleurBelastingplichtige));
}

void TFrm_Hoofd::SluitTabellen()
{
    TDataModule1& dm = *gr::DataModule1;
    // Each step reports its own failure and the next one still runs: the
    // tables are closed whatever happened before.
    ui::runGuarded([&] {
        if (dm.Tbl_Ontv->active())
            dm.Tbl_Ontv->refresh();
    });
    gr::OpslaanTabellen();
    // After "Kan record niet vinden" or a failed link the current rows are
    // not this declaration's: no end total is written then.
    if (!m_declaratieOntbreekt)
        gr::EindTotalen();
    ui::runGuarded([&] { dm.SluitAlleTabellen(); });
}

bool TFrm_Hoofd::BewaarRegel()
{
    db::Table* ontv = tabel(&TDataModule1::Tbl_Ontv);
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
        if (gr::DataModule1)
            gr::DataModule1->ZetBeginstand();
    });
    ui::runGuarded([] {
        if (gr::DataModule1)
            gr::DataModule1->QorIBConnection->close();
    });
    qApp->removeEventFilter(this);
    ui::runGuarded([] { ui::herstelHostVenster(gr::AanroeperVenster); });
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
    gr::BewaarEnBereken(ActiveControl());
    SluitTabellen();
    gr::HuidigeAangever = aangever;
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
    gr::OpslaanTabellen();
    if (leaving == PaginaInvoer)
        gr::BerekenTotalen();
}

void TFrm_Hoofd::PageControl1Change()
{
    gr::OpslaanTabellen();
    try {
        if (PageControl1->currentIndex() == PaginaInvoer) {
            setWindowTitle(QStringLiteral("Gerestitueerde bedragen"));
            DBGrid_OntvRente->setFocus();
            if (db::Table* ontv = tabel(&TDataModule1::Tbl_Ontv); ontv && ontv->active())
                ontv->last();
        } else {
            setWindowTitle(QStringLiteral("Overzicht Gerestitueerde bedragen"));
            PageControl1->setFocus();
            // A totals row whose sum does not fit 64 bits has no total (the
            // recomputation said so): it is not shown as 0.
            db::Table* totalen = tabel(&TDataModule1::Tbl_Totalen);
            const bool somTeGroot = totalen && totalen->active() && !totalen->isEmpty() &&
                                    gr::DataModule1->Tbl_TotalenCALC_TOTAAL->isNull();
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
    db::Table* ontv = tabel(&TDataModule1::Tbl_Ontv);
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
    db::Table* ontv = tabel(&TDataModule1::Tbl_Ontv);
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
    if (m_inSysCommand || !gr::DataModule1)
        return true;
    m_inSysCommand = true;
    bool goOn = true;
    try {
        ui::NoEmptyRecord(DBGrid_OntvRente);
        gr::BewaarEnBereken(ActiveControl());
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
    const QPoint held(gr::VensterPositie.Left, gr::VensterPositie.Top);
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
    gr::EntryGrid::KolomBreedtes(DBGrid_OntvRente);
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
