#include "ui/components/StatusRoutines.h"

#include "core/Errors.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/components/GradientToolBar.h"
#include "ui/components/Kleuren.h"

#include <QFontMetrics>
#include <QPainter>
#include <QProgressBar>

namespace ui {

std::optional<QString> statusTekstVoor(DataSetState state)
{
    switch (state) {
    case DataSetState::Inactive:
        return QStringLiteral("Niet Actief");
    case DataSetState::Browse:
        return QStringLiteral("Bladeren");
    case DataSetState::Edit:
        return QStringLiteral("Wijzigen");
    case DataSetState::Insert:
        return QStringLiteral("Invoegen");
    case DataSetState::SetKey:
        return QStringLiteral("Niet Actief");
    case DataSetState::CalcFields:
        return QStringLiteral("Calc");
    case DataSetState::Filter:
    case DataSetState::NewValue:
    case DataSetState::OldValue:
    case DataSetState::CurValue:
    case DataSetState::BlockRead:
    case DataSetState::InternalCalc:
    case DataSetState::Opening:
        break;
    }
    return std::nullopt;
}

void StatusTekst(TAdvStatusBar& statusBar, DataSetState state)
{
    if (const auto text = statusTekstVoor(state))
        statusBar.setPanelText(0, *text);
}

QString naamTekst(std::int32_t huidigeAangever, const VeldLezer& leesVeld)
{
    switch (huidigeAangever) {
    case 1:
        return QLatin1Char(' ') + leesVeld(QStringLiteral("CORRESP_NAAM"));
    case 2:
        return QLatin1Char(' ') + leesVeld(QStringLiteral("P_NAAM"));
    default:
        return {};
    }
}

QString rolTekst(std::int32_t huidigeAangever)
{
    switch (huidigeAangever) {
    case 1:
        return QStringLiteral(" Bel.plichtige");
    case 2:
        return QStringLiteral(" Partner");
    default:
        return {};
    }
}

namespace {

void schrijfOpCanvas(TAdvStatusBar& statusBar, const QRect& rect, const QString& text)
{
    QPainter* canvas = statusBar.canvas();
    if (!canvas)
        throw core::AssertionFailed("TekenStatusPaneel: the status bar is not painting");
    canvas->setPen(QColor(Qt::black));
    canvas->drawText(QRect(rect.topLeft(), QSize(statusBar.width() + 1000, rect.height() + 1000)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

} // namespace

void TekenStatusPaneel(TAdvStatusBar& statusBar, int panel, const QRect& rect,
                       std::int32_t huidigeAangever, const VeldLezer& leesVeld)
{
    statusBar.setPanelStyle(1, TAdvStatusBar::PanelStyle::OwnerDraw);
    statusBar.setPanelStyle(2, TAdvStatusBar::PanelStyle::OwnerDraw);
    if (panel == 1) {
        const QString text = naamTekst(huidigeAangever, leesVeld);
        if (!text.isEmpty())
            schrijfOpCanvas(statusBar, rect, text);
    } else if (panel == 2) {
        const QString text = rolTekst(huidigeAangever);
        if (!text.isEmpty())
            schrijfOpCanvas(statusBar, rect, text);
    }
}

void PlaatsVoortgangsbalk(QProgressBar& progressBar, TAdvStatusBar& statusBar, int panel,
                          const QRect& rect)
{
    if (panel != 3)
        return;
    statusBar.setPanelStyle(3, TAdvStatusBar::PanelStyle::OwnerDraw);
    // The progress bar is meant to be the bar's child; if it is not, the
    // rectangle is carried over into its parent's coordinates.
    QPoint topLeft = rect.topLeft();
    QWidget* parent = progressBar.parentWidget();
    if (parent && parent != &statusBar)
        topLeft = parent->mapFromGlobal(statusBar.mapToGlobal(topLeft));
    // Setting the geometry it already has does nothing, so the repaint this
    // causes does not come back here for ever.
    progressBar.setGeometry(topLeft.x(), topLeft.y(), rect.width(), statusBar.height() - 5);
}

namespace {

void tekenPaneelMetVoortgang(TAdvStatusBar& statusBar, int panel, const QRect& rect,
                             QProgressBar& progressBar, std::int32_t huidigeAangever,
                             const VeldLezer& leesVeld)
{
    TekenStatusPaneel(statusBar, panel, rect, huidigeAangever, leesVeld);
    PlaatsVoortgangsbalk(progressBar, statusBar, panel, rect);
}

} // namespace

void StatusBar_OntvDrawPanel(TAdvStatusBar& statusBar, int panel, const QRect& rect,
                             QProgressBar& progressBar_Ontvangen, std::int32_t huidigeAangever,
                             const VeldLezer& leesVeld)
{
    tekenPaneelMetVoortgang(statusBar, panel, rect, progressBar_Ontvangen, huidigeAangever,
                            leesVeld);
}

void StatusBar_OverzichtDrawPanel(TAdvStatusBar& statusBar, int panel, const QRect& rect,
                                  QProgressBar& progressBar1, std::int32_t huidigeAangever,
                                  const VeldLezer& leesVeld)
{
    tekenPaneelMetVoortgang(statusBar, panel, rect, progressBar1, huidigeAangever, leesVeld);
}

ToolBarStijl toolBarStijlVoor(std::int32_t code)
{
    const QColor wit = kleurVanWaarde(KleurWit);
    const QColor rood = kleurVanWaarde(KleurBelastingplichtige);
    const QColor groen = kleurVanWaarde(KleurPartner);
    const QColor geel = kleurVanWaarde(KleurGeel);
    const QColor blauw = kleurVanWaarde(KleurAchtergrond);
    switch (code) {
    case 1:
        return {wit, rood, QStringLiteral("BELASTINGPLICHTIGE"), wit};
    case 2:
        return {wit, groen, QStringLiteral("PARTNER"), wit};
    case 10:
        return {wit, geel, QStringLiteral("Belastingplichtige & Partner"), blauw};
    case 11:
        return {wit, rood, QStringLiteral("Belastingplichtige"), wit};
    case 12:
        return {wit, groen, QStringLiteral("Partner"), wit};
    default:
        return {wit, geel, QStringLiteral("BELASTINGPLICHTIGE & PARTNER"), blauw};
    }
}

void KleurToolBar(GradientToolBar& toolBar, std::int32_t code, bool captionWanted)
{
    toolBar.setDrawingStyle(GradientToolBar::DrawingStyle::Gradient);
    const ToolBarStijl stijl = toolBarStijlVoor(code);
    toolBar.setGradientStartColor(stijl.gradientStart);
    toolBar.setGradientEndColor(stijl.gradientEnd);
    toolBar.setColor(stijl.gradientEnd);
    if (captionWanted)
        ToolBarTekst(toolBar, stijl.caption, stijl.captionColour);
    else
        toolBar.clearCaption();
}

void ToolBarTekst(GradientToolBar& toolBar, const QString& text, const QColor& colour)
{
    QFont font = toolBar.font();
    font.setPointSize(14);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text);
    const int firstWidth = text.isEmpty() ? 0 : metrics.horizontalAdvance(text.left(1));
    const QPoint topLeft(toolBar.width() - textWidth - firstWidth, toolBar.height() / 4);
    toolBar.setCaption(GradientToolBar::Caption{text, colour, font, topLeft});
}

} // namespace ui
