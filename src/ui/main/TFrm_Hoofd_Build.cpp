// The window's controls: built as designed (what uic's setupUi would do for
// a designed form), bound to the data module, connected to their handlers,
// and given back when the window has closed. The window's behaviour is in
// TFrm_Hoofd.cpp.
#include "ui/main/TFrm_Hoofd_Build.h"
#include "ui/main/TFrm_Hoofd.h"

#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "db/Field.h"
#include "db/Table.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/components/Colours.h"
#include "ui/components/FixedWidthTabBar.h"
#include "ui/components/Fonts.h"
#include "ui/components/GradientToolBar.h"
#include "ui/components/Guard.h"
#include "ui/components/NegativeRed.h"
#include "ui/components/PageControl.h"
#include "ui/components/Pictures.h"
#include "ui/components/RightAnchored.h"
#include "ui/components/StatusMessage.h"
#include "ui/components/StatusProgressBar.h"
#include "ui/components/StatusRoutines.h"
#include "ui/components/TDBLineEdit.h"
#include "ui/components/Translations.h"
#include "ui/components/ZeroForEmpty.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/AccessibleTexts.h"
#include "ui/main/DataModuleBinding.h"
#include "ui/main/EntryGrid.h"
#include "ui/main/WindowMinimumSize.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace ui {

namespace build {

QColor colourOf(std::uint32_t value)
{
    return ui::colourFromValue(value);
}

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace build

using build::colourOf;
using build::setBackground;
using build::setTextColour;

namespace {

// The caption of the tab under the mouse lit in the system's hot-light blue.
const QString TabStyle = QStringLiteral("QTabBar::tab:hover { color: #0066cc; }");

// The page control's frame takes 2 pixels on each side of the pages; 2 more
// inside each page keep its contents as far from the page control's edges
// as designed (776 wide in a page control of 784).
constexpr int PageMargin = 2;

// The tabs' width until the window's first resize gives them theirs.
constexpr int BuiltTabWidth = 200;

} // namespace

// ---------------------------------------------------------------- the window

namespace {

struct StatusPanel
{
    int width = 0;
    QString text;
    TAdvStatusBar::PanelStyle style = TAdvStatusBar::PanelStyle::Text;
};

} // namespace

struct TFrm_Hoofd::Design
{
    // What the controls' sizes and looks follow: another style, font,
    // palette or screen would build them otherwise.
    QString environment;
    struct Place
    {
        QPointer<QWidget> widget;
        QRect geometry;
        bool hidden = false;
    };
    std::vector<Place> places;
    ui::DBGrid::Options gridOptions;
    std::vector<int> columnWidths;
    std::vector<StatusPanel> entryPanels;
    std::vector<StatusPanel> overviewPanels;
    GradientToolBar::DrawingStyle toolBarStyle = GradientToolBar::DrawingStyle::Normal;
    QColor toolBarStart;
    QColor toolBarEnd;
    QColor toolBarColour;
    QSize minimumSize;
};

namespace {

QString controlsEnvironment()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPalette palette = QApplication::palette();
    QStringList parts{QApplication::style()->name(), QApplication::font().key(),
                      qApp->styleSheet()};
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Highlight, QPalette::WindowText})
        parts << palette.color(role).name();
    parts << palette.color(QPalette::Disabled, QPalette::WindowText).name();
    if (screen)
        parts << QString::number(screen->logicalDotsPerInch())
              << QString::number(screen->devicePixelRatio())
              << QString::number(screen->geometry().width());
    return parts.join(QLatin1Char('|'));
}

std::vector<StatusPanel> panelsOf(const TAdvStatusBar& bar)
{
    std::vector<StatusPanel> panels;
    panels.reserve(std::size_t(bar.panelCount()));
    for (int panel = 0; panel < bar.panelCount(); ++panel)
        panels.push_back({bar.panelWidth(panel), bar.panelText(panel), bar.panelStyle(panel)});
    return panels;
}

void restorePanels(TAdvStatusBar& bar, const std::vector<StatusPanel>& panels)
{
    for (int panel = 0; panel < int(panels.size()) && panel < bar.panelCount(); ++panel) {
        const StatusPanel& p = panels[std::size_t(panel)];
        bar.setPanelWidth(panel, p.width);
        bar.setPanelText(panel, p.text);
        bar.setSpokenText(panel, QString());
        bar.setPanelStyle(panel, p.style);
    }
}

} // namespace

TFrm_Hoofd::TFrm_Hoofd(QWidget* parent) : TFrm_Hoofd(ControlsOnly{}, parent)
{
    complete();
}

TFrm_Hoofd::TFrm_Hoofd(ControlsOnly, QWidget* parent) : QDialog(parent)
{
    // Qt's own texts in its controls (the tab bar's scroll buttons) are
    // taken when a control is made: Dutch from the first window on, as in
    // the windows that follow it.
    ui::loadQtTranslations();
    setObjectName(QStringLiteral("Frm_Hoofd"));
    buildWindow();
    recordDesign();
}

TFrm_Hoofd::TFrm_Hoofd(TakeOver, TFrm_Hoofd& closed) : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Frm_Hoofd"));
    // The closed window's handlers of the grid and of the drawn panels go
    // before another set takes their place: they reach the closed window.
    delete closed.m_entryGrid;
    closed.m_entryGrid = nullptr;
    closed.StatusBar_Ontv->setDrawPanelHandler({});
    closed.StatusBar_Overzicht->setDrawPanelHandler({});
    m_design = std::move(closed.m_design);
    m_tabBar = std::exchange(closed.m_tabBar, nullptr);
    auto take = [](auto*& mine, auto*& theirs) { mine = std::exchange(theirs, nullptr); };
    take(PageControl1, closed.PageControl1);
    take(TabSheet_OntvRente, closed.TabSheet_OntvRente);
    take(DBGrid_OntvRente, closed.DBGrid_OntvRente);
    take(MainMenu1, closed.MainMenu1);
    take(Aangifte1, closed.Aangifte1);
    take(Nieuw1, closed.Nieuw1);
    take(Afsluiten1, closed.Afsluiten1);
    take(Help1, closed.Help1);
    take(TbSht_Overzicht, closed.TbSht_Overzicht);
    take(Panel_Overzicht, closed.Panel_Overzicht);
    take(StatusBar_Ontv, closed.StatusBar_Ontv);
    take(StatusBar_Overzicht, closed.StatusBar_Overzicht);
    take(DBEdit1, closed.DBEdit1);
    take(DBEdit2, closed.DBEdit2);
    take(Label4, closed.Label4);
    take(Label5, closed.Label5);
    take(Label6, closed.Label6);
    take(DBEdit5, closed.DBEdit5);
    take(ProgressBar1, closed.ProgressBar1);
    take(Label1, closed.Label1);
    take(Label8, closed.Label8);
    take(DBEdit6, closed.DBEdit6);
    take(ToolBar, closed.ToolBar);
    take(XPMenu1, closed.XPMenu1);
    take(Panel_Header, closed.Panel_Header);
    take(SpeedButton1, closed.SpeedButton1);
    take(SpeedButton2, closed.SpeedButton2);
    take(SpeedButton3, closed.SpeedButton3);
    take(ProgressBar_Ontvangen, closed.ProgressBar_Ontvangen);
    take(DBLineEdit1, closed.DBLineEdit1);
    take(SpeedButtonWisselMan, closed.SpeedButtonWisselMan);
    take(SpeedButtonWisselVrouw, closed.SpeedButtonWisselVrouw);
    take(Memo_Gerestitueerde, closed.Memo_Gerestitueerde);

    // The window itself is new, as every call's window is: its frame, its
    // place, its focus and its state start from nothing. The controls come
    // over in the order they were built, so that the focus chain is the one
    // a new window has.
    setUpWindow();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    MainMenu1->setParent(this);
    layout->setMenuBar(MainMenu1);
    XPMenu1->setParent(this);
    ToolBar->setParent(this);
    layout->addWidget(ToolBar);
    PageControl1->setParent(this);
    layout->addWidget(PageControl1, 1);
    addAction(Nieuw1);
    attachEntryGrid();
    setTabOrder(PageControl1, ToolBar);
}

void TFrm_Hoofd::complete()
{
    bindData();
    connectHandlers();
    ui::runGuarded([this] { FormCreate(); });
}

TFrm_Hoofd::~TFrm_Hoofd()
{
    qApp->removeEventFilter(this);
    // The entry grid's handlers watch the grid and the memo; they go first,
    // so that no event of a half-destroyed control reaches them.
    delete m_entryGrid;
    m_entryGrid = nullptr;
}

namespace {

// The window built ahead for the next call (see TFrm_Hoofd::buildSpare).
QPointer<TFrm_Hoofd> g_reserve;

} // namespace

TFrm_Hoofd* TFrm_Hoofd::create()
{
    TFrm_Hoofd* window = g_reserve.data();
    g_reserve.clear();
    if (!window)
        return new TFrm_Hoofd();
    window->complete();
    return window;
}

bool TFrm_Hoofd::canLendControls() const
{
    return m_design && !isVisible() && !m_scaled && !m_inClose &&
           m_design->environment == controlsEnvironment();
}

TFrm_Hoofd* TFrm_Hoofd::buildSpare(TFrm_Hoofd* closed)
{
    if (closed && closed->isVisible())
        closed = nullptr; // still in use: not given back
    if (g_reserve) {
        delete closed;
        return nullptr;
    }
    if (closed && closed->canLendControls()) {
        // Without its native window first: the controls leave a window
        // that no longer shows anything.
        closed->destroy();
        g_reserve = new TFrm_Hoofd(TakeOver{}, *closed);
        // Its connections, filters and handlers go with it before the
        // controls are put back, so that none of them sees that.
        delete closed;
        g_reserve->startControlsAfresh();
    } else {
        delete closed;
        g_reserve = new TFrm_Hoofd(ControlsOnly{});
    }
    // The menu's look, which its creation gives it again at no cost, and
    // what the first showing would do for every control, done now too.
    g_reserve->setMenuStyle();
    g_reserve->ensurePolished();
    g_reserve->layout()->activate();
    return g_reserve.data();
}

void TFrm_Hoofd::recordDesign()
{
    m_design = std::make_unique<Design>();
    Design& d = *m_design;
    d.environment = controlsEnvironment();
    // The window's own controls; the parts Qt's controls are made of (scroll
    // bars and their containers, viewports) follow their control.
    for (QWidget* widget : findChildren<QWidget*>())
        if (!widget->objectName().isEmpty() &&
            !widget->objectName().startsWith(QLatin1String("qt_")))
            d.places.push_back({widget, widget->geometry(), widget->isHidden()});
    d.gridOptions = DBGrid_OntvRente->options();
    d.columnWidths.reserve(std::size_t(DBGrid_OntvRente->columnCount()));
    for (int column = 0; column < DBGrid_OntvRente->columnCount(); ++column)
        d.columnWidths.push_back(DBGrid_OntvRente->columnWidth(column));
    d.entryPanels = panelsOf(*StatusBar_Ontv);
    d.overviewPanels = panelsOf(*StatusBar_Overzicht);
    d.toolBarStyle = ToolBar->drawingStyle();
    d.toolBarStart = ToolBar->gradientStartColor();
    d.toolBarEnd = ToolBar->gradientEndColor();
    d.toolBarColour = ToolBar->color();
    d.minimumSize = minimumSize();
}

void TFrm_Hoofd::startControlsAfresh()
{
    const Design& d = *m_design;
    // A menu left open, the mouse's last place and a button held down.
    for (QMenu* menu : MainMenu1->findChildren<QMenu*>())
        menu->hide();
    MainMenu1->setActiveAction(nullptr);
    for (QWidget* widget : findChildren<QWidget*>())
        if (widget->testAttribute(Qt::WA_UnderMouse)) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(widget, &leave);
            widget->setAttribute(Qt::WA_UnderMouse, false);
        }
    for (QToolButton* button :
         {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButtonWisselMan, SpeedButtonWisselVrouw}) {
        button->setDown(false);
        button->setEnabled(true);
    }
    for (QAction* action : {Nieuw1, Afsluiten1, Help1})
        action->setEnabled(true);

    // The toolbar and the header without a declarant's colours.
    ToolBar->setDrawingStyle(d.toolBarStyle);
    ToolBar->setGradientStartColor(d.toolBarStart);
    ToolBar->setGradientEndColor(d.toolBarEnd);
    ToolBar->setColor(d.toolBarColour);
    ToolBar->clearCaption();
    setBackground(Panel_Header, colourOf(ui::ColourRed));

    // The entry page shown, as built.
    PageControl1->setCurrentIndex(0);
    m_tabBar->setTabWidth(BuiltTabWidth);
    DBGrid_OntvRente->startAfresh(d.gridOptions, d.columnWidths);
    Memo_Gerestitueerde->setPlainText(QString());
    Memo_Gerestitueerde->horizontalScrollBar()->setValue(0);
    Memo_Gerestitueerde->verticalScrollBar()->setValue(0);
    for (StatusMessage* message : findChildren<StatusMessage*>())
        message->clearAll();
    restorePanels(*StatusBar_Ontv, d.entryPanels);
    restorePanels(*StatusBar_Overzicht, d.overviewPanels);
    for (QProgressBar* bar : {ProgressBar_Ontvangen, ProgressBar1}) {
        bar->setRange(0, 100);
        bar->reset();
    }

    // The totals empty, with nothing typed, to undo or selected.
    for (ui::DBEdit* edit :
         {DBEdit1, DBEdit2, DBEdit6, static_cast<ui::DBEdit*>(DBLineEdit1), DBEdit5}) {
        edit->reset();
        edit->setText(QString());
    }

    // Every control where and as visible as it was built; the amounts at
    // their own places before they are anchored to the new window's edge.
    for (const Design::Place& place : d.places)
        if (place.widget) {
            place.widget->setGeometry(place.geometry);
            place.widget->setHidden(place.hidden);
        }
    anchorTotals();
    setMinimumSize(d.minimumSize);
}

// ---------------------------------------------------------------- controls

void TFrm_Hoofd::setUpWindow()
{
    // A sizeable dialog with the system menu, close and context help; no
    // minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral("Gerestitueerde bedragen"));
    setFont(ui::designedFont(QStringLiteral("MS Sans Serif"), 13, false));
    setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void TFrm_Hoofd::buildWindow()
{
    setUpWindow();
    auto* layout = static_cast<QVBoxLayout*>(this->layout());

    buildMenu();
    layout->setMenuBar(MainMenu1);
    buildToolBar();
    layout->addWidget(ToolBar);

    auto* pages = new ui::PageControl(this);
    m_tabBar = new ui::FixedWidthTabBar(pages);
    pages->setTabBar(m_tabBar);
    PageControl1 = pages;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    // Not a tab stop, but it holds the focus on the overview page.
    PageControl1->setFocusPolicy(Qt::ClickFocus);
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    PageControl1->setFont(ui::designedFont(QStringLiteral("MS Sans Serif"), 13, true));
    m_tabBar->setStyleSheet(TabStyle);
    m_tabBar->setTabWidth(BuiltTabWidth);
    layout->addWidget(PageControl1, 1);

    buildEntryPage();
    buildOverviewPage();

    setTabOrder(PageControl1, ToolBar);
    ui::setAccessibleTexts(*this);
    setMinimumSize(ui::minimumWindowSize(*this));
    resize(784, 502 + MainMenu1->sizeHint().height());
}

void TFrm_Hoofd::buildMenu()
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

void TFrm_Hoofd::buildToolBar()
{
    ToolBar = new GradientToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setFixedHeight(43);
    struct ButtonSpec
    {
        QToolButton** button;
        const char* name;
        ui::ToolBarPicture picture;
        int left;
    };
    const ButtonSpec buttonSpecs[] = {
        {&SpeedButton1, "SpeedButton1", ui::ToolBarPicture::Euro, 0},
        {&SpeedButton2, "SpeedButton2", ui::ToolBarPicture::Bin, 40},
        {&SpeedButton3, "SpeedButton3", ui::ToolBarPicture::Calculator, 80},
        {&SpeedButtonWisselMan, "SpeedButtonWisselMan", ui::ToolBarPicture::Man, 120},
        {&SpeedButtonWisselVrouw, "SpeedButtonWisselVrouw", ui::ToolBarPicture::Woman, 160},
    };
    for (const ButtonSpec& spec : buttonSpecs) {
        auto* button = new QToolButton(ToolBar);
        button->setObjectName(QString::fromLatin1(spec.name));
        // The edge lines lie outside the toolbar's client area, where the
        // buttons' places count from: 39 high, they fill it.
        button->setGeometry(GradientToolBar::Edge + spec.left, GradientToolBar::Edge, 40, 39);
        button->setFocusPolicy(Qt::NoFocus);
        const QPixmap picture = ui::toolBarPicture(spec.picture);
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        *spec.button = button;
    }
    // What each picture stands for, in words.
    SpeedButton1->setToolTip(QStringLiteral("Eurocalculator"));
    SpeedButton2->setToolTip(QStringLiteral("Regel verwijderen"));
    SpeedButton3->setToolTip(QStringLiteral("Rekenmachine"));
    SpeedButtonWisselMan->setToolTip(QStringLiteral("Belastingplichtige"));
    SpeedButtonWisselVrouw->setToolTip(QStringLiteral("Partner"));
}

void TFrm_Hoofd::buildEntryPage()
{
    TabSheet_OntvRente = new QWidget;
    TabSheet_OntvRente->setObjectName(QStringLiteral("TabSheet_OntvRente"));
    auto* layout = new QVBoxLayout(TabSheet_OntvRente);
    layout->setContentsMargins(PageMargin, 0, PageMargin, 0);
    layout->setSpacing(0);

    DBGrid_OntvRente = ui::EntryGrid::createGrid(TabSheet_OntvRente);
    layout->addWidget(DBGrid_OntvRente, 1);

    Memo_Gerestitueerde = ui::EntryGrid::createMemo(TabSheet_OntvRente);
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
    ProgressBar_Ontvangen = new ui::StatusProgressBar(StatusBar_Ontv);
    ProgressBar_Ontvangen->setObjectName(QStringLiteral("ProgressBar_Ontvangen"));
    ProgressBar_Ontvangen->setGeometry(424, 8, 150, 9);
    ProgressBar_Ontvangen->setRange(0, 100);
    ProgressBar_Ontvangen->setTextVisible(false);

    // Why a key or value was refused, or what to do with an empty list,
    // where the idle progress bar stands.
    (new ui::StatusMessage(StatusBar_Ontv, ProgressBar_Ontvangen))
        ->setObjectName(QStringLiteral("Melding_Ontv"));
    attachEntryGrid();

    PageControl1->addTab(TabSheet_OntvRente, QStringLiteral("Gerestitueerde"));
}

void TFrm_Hoofd::buildOverviewPage()
{
    TbSht_Overzicht = new QWidget;
    TbSht_Overzicht->setObjectName(QStringLiteral("TbSht_Overzicht"));
    auto* layout = new QVBoxLayout(TbSht_Overzicht);
    layout->setContentsMargins(PageMargin, 0, PageMargin, 0);
    layout->setSpacing(0);

    Panel_Header =
        new QLabel(QStringLiteral(" INFORMATIE") + QString(66, QLatin1Char(' ')), TbSht_Overzicht);
    Panel_Header->setObjectName(QStringLiteral("Panel_Header"));
    Panel_Header->setFixedHeight(21);
    Panel_Header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel_Header->setFont(ui::designedFont(QStringLiteral("MS Sans Serif"), 13, true));
    setBackground(Panel_Header, colourOf(ui::ColourRed));
    setTextColour(Panel_Header, Qt::white);
    layout->addWidget(Panel_Header);

    Panel_Overzicht = new QFrame(TbSht_Overzicht);
    Panel_Overzicht->setObjectName(QStringLiteral("Panel_Overzicht"));
    Panel_Overzicht->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel_Overzicht->setLineWidth(1);
    setBackground(Panel_Overzicht, colourOf(ui::KleurAchtergrond));
    layout->addWidget(Panel_Overzicht, 1);

    struct Row
    {
        int top;
        QLabel** label;
        const char* labelName;
        const char* caption;
        int labelWidth;
        QColor colour;
    };
    const QColor yellow = colourOf(ui::ColourYellow);
    const Row rows[] = {
        {16, &Label4, "Label4", "Alimentatie, uitgaven monumentenpand   ", 283, Qt::white},
        {46, &Label5, "Label5", "Premies arbeidongeschiktheid   ", 224, Qt::white},
        {76, &Label1, "Label1", "WAZ premies   ", 106, Qt::white},
        {106, &Label8, "Label8", "Negatieve UIV   ", 114, Qt::white},
        {136, &Label6, "Label6", "Totaal gerestitueerde   ", 169, yellow},
    };
    for (const Row& row : rows) {
        auto* label = new QLabel(QString::fromLatin1(row.caption), Panel_Overzicht);
        label->setObjectName(QString::fromLatin1(row.labelName));
        label->setFont(ui::designedFont(QStringLiteral("MS Sans Serif"), 13, true));
        // Sized to the caption, as designed (row.labelWidth with the designed
        // face); another face needs another width.
        label->setGeometry(16, row.top, std::max(row.labelWidth, label->sizeHint().width()), 16);
        setTextColour(label, row.colour);
        *row.label = label;
    }

    const QFont valueFont = ui::designedFont(QStringLiteral("Courier New"), 15, true);
    auto makeValue = [&](QLineEdit* edit, const char* name, int top, int left, int width,
                         const QColor& colour, bool readOnly) {
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(left, top, width, 21);
        edit->setFont(valueFont);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setReadOnly(readOnly);
        setBackground(edit, colourOf(ui::KleurAchtergrond));
        setTextColour(edit, colour);
    };
    DBEdit1 = new ui::DBEdit(Panel_Overzicht);
    makeValue(DBEdit1, "DBEdit1", 16, 642, 90, Qt::white, true);
    DBEdit2 = new ui::DBEdit(Panel_Overzicht);
    makeValue(DBEdit2, "DBEdit2", 46, 642, 90, Qt::white, true);
    DBEdit6 = new ui::DBEdit(Panel_Overzicht);
    makeValue(DBEdit6, "DBEdit6", 76, 642, 90, Qt::white, true);
    DBLineEdit1 = new ui::TDBLineEdit(Panel_Overzicht);
    makeValue(DBLineEdit1, "DBLineEdit1", 106, 611, 121, Qt::white, false);
    DBLineEdit1->setLineAfstand(5);
    DBLineEdit1->setSign(QStringLiteral("+"));
    DBLineEdit1->setSignSize(14);
    DBLineEdit1->setSignHeight(22);
    DBLineEdit1->setLineColor(yellow);
    DBLineEdit1->setLineDikte(0);
    DBEdit5 = new ui::DBEdit(Panel_Overzicht);
    makeValue(DBEdit5, "DBEdit5", 136, 642, 90, yellow, true);
    for (QLineEdit* value :
         std::initializer_list<QLineEdit*>{DBEdit1, DBEdit2, DBEdit6, DBLineEdit1, DBEdit5})
        ui::NegativeRed::follow(value);
    // The read-only totals keep their "0" and are no tab stops: Tab on the
    // page goes to the one total that takes typing.
    for (QLineEdit* value : std::initializer_list<QLineEdit*>{DBEdit1, DBEdit2, DBEdit6, DBEdit5}) {
        ui::ZeroForEmpty::follow(value);
        value->setFocusPolicy(Qt::ClickFocus);
    }
    anchorTotals();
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
    ProgressBar1 = new ui::StatusProgressBar(StatusBar_Overzicht);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(444, 6, 150, 8);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    (new ui::StatusMessage(StatusBar_Overzicht, ProgressBar1))
        ->setObjectName(QStringLiteral("Melding_Overzicht"));
    // A category 4 total its field refuses says why, as the grid does.
    DBLineEdit1->onRefused = [](const QString& text) {
        ui::showInStatusBar(ui::EntryGrid::refusedAmountReason(text));
    };

    PageControl1->addTab(TbSht_Overzicht, QStringLiteral("Overzicht"));
}

void TFrm_Hoofd::attachEntryGrid()
{
    // Panel 1 takes the column name while typing; a drawn panel does not show it.
    m_entryGrid = new ui::EntryGrid(
        DBGrid_OntvRente, Memo_Gerestitueerde,
        [this](int panel, const QString& text) { StatusBar_Ontv->setPanelText(panel, text); },
        this);
    auto* message = StatusBar_Ontv->findChild<ui::StatusMessage*>(QStringLiteral("Melding_Ontv"));
    m_entryGrid->setMessageSetter(
        [message = QPointer<ui::StatusMessage>(message)](const QString& text) {
            if (message)
                message->setMessage(text);
        });
}

void TFrm_Hoofd::anchorTotals()
{
    // The amounts, the sum line and its sign keep their distance to the
    // right edge when the window is made wider or narrower.
    new ui::RightAnchored(this, {DBEdit1, DBEdit2, DBEdit6, DBLineEdit1, DBEdit5});
}

// ---------------------------------------------------------------- binding and wiring

void TFrm_Hoofd::bindData()
{
    if (!data::DataModule1)
        return;
    DBGrid_OntvRente->setDataSource(data::DataModule1->DtSrc_OntvRente);
    const std::pair<ui::DBEdit*, const char*> fields[] = {{DBEdit1, "T_CAT1"},
                                                          {DBEdit2, "T_CAT2"},
                                                          {DBEdit6, "T_CAT3"},
                                                          {DBLineEdit1, "T_CAT4"},
                                                          {DBEdit5, "CALC_TOTAAL"}};
    for (const auto& [edit, field] : fields) {
        edit->setDataSource(data::DataModule1->DtSrc_Totalen);
        edit->setDataField(QString::fromLatin1(field));
    }
    // What the data module says of its lines, totals and failures, shown by
    // this window's controls while it is bound.
    m_dataConnections = ui::connectDataModule(
        *data::DataModule1, this, {DBGrid_OntvRente, StatusBar_Ontv, ProgressBar_Ontvangen});
}

void TFrm_Hoofd::unbindDataControls()
{
    // A closed window stays, hidden, until the library unloads, and is never
    // shown again. Left bound to the data module's sources, its grid and
    // edits would follow every later call's tables: each change of a line
    // updated every earlier window too, and a call grew slower with each
    // call before it; and every window's bar would move with the totals.
    for (const QMetaObject::Connection& connection : std::as_const(m_dataConnections))
        QObject::disconnect(connection);
    m_dataConnections.clear();
    for (ui::DBGrid* grid : findChildren<ui::DBGrid*>())
        grid->setDataSource(nullptr);
    for (ui::DBEdit* edit : findChildren<ui::DBEdit*>())
        edit->setDataSource(nullptr);
}

namespace {

// The declaration's row as the drawn status panels read it.
QString readBelastingplichtigeField(const QString& fieldName)
{
    db::Table* table = data::DataModule1 ? data::DataModule1->Tbl_Belastingplichtige : nullptr;
    if (!table || !table->active() || table->isEmpty())
        return {};
    return table->fieldByName(fieldName)->asString().trimmed();
}

} // namespace

void TFrm_Hoofd::connectHandlers()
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
                                        data::HuidigeAangever, readBelastingplichtigeField);
        });
    });
    StatusBar_Overzicht->setDrawPanelHandler([this](TAdvStatusBar& bar, int panel,
                                                    const QRect& rect) {
        ui::runGuardedInPaint(&bar, [&] {
            ui::StatusBar_OverzichtDrawPanel(bar, panel, rect, *ProgressBar1, data::HuidigeAangever,
                                             readBelastingplichtigeField);
        });
    });

    // The menu bar, the tab bar, the totals and the memo are watched through
    // the application-wide filter the window installs while it is shown.
}

void TFrm_Hoofd::setMenuStyle()
{
    XPMenu1->IconBackColor = QColor(0, 128, 192);
    XPMenu1->SelectColor = QColor(170, 227, 255);
    XPMenu1->CheckedColor = QColor(255, 128, 0);
    XPMenu1->Color = QColor(255, 255, 255);
    XPMenu1->apply(MainMenu1);
}

} // namespace ui
