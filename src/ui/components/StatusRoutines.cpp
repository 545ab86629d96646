/*
 * Turns a data set state, a declarant number or a toolbar code into texts and colours, and hands
 * these to the status bar, progress bar or toolbar it is given. During a status bar's paint, both
 * drawing handlers go through one shared helper, which first writes the declarant panels and then
 * places the progress bar; the panel number decides which of the two steps has an effect on the
 * picture. The toolbar path looks its code up in a small table, sets the colours and then sets or
 * clears the caption. Nothing is remembered between calls, so a changed state, declarant or size
 * shows only after another call.
 */
#include "ui/components/StatusRoutines.h"

#include "core/Errors.h"
#include "ui/components/AdvStatusBar.h"
#include "ui/components/Colours.h"
#include "ui/components/GradientToolBar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QProgressBar>

namespace ui {

std::optional<QString> statusTextFor(DataSetState state)
{
    // SetKey shares its text with Inactive. The states without a text are listed by name instead
    // of under a default, so a compiler that checks switches can report a state added later.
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
    // Without a text the panel is not touched, so the text of the previous state stays: going from
    // Edit to CalcFields shows "Calc", but going from Edit to Opening still shows "Wijzigen".
    if (const auto text = statusTextFor(state))
        statusBar.setPanelText(0, *text);
}

QString nameText(std::int32_t declarant, const FieldReader& readField)
{
    switch (declarant) {
    case 1:
        // The space is added whatever the field holds, so an empty name still gives a text of one
        // space, which the caller does not treat as empty.
        return QLatin1Char(' ') + readField(QStringLiteral("CORRESP_NAAM"));
    case 2:
        return QLatin1Char(' ') + readField(QStringLiteral("P_NAAM"));
    default:
        return {};
    }
}

QString roleText(std::int32_t declarant)
{
    switch (declarant) {
    case 1:
        return QStringLiteral(" Bel.plichtige");
    case 2:
        return QStringLiteral(" Partner");
    default:
        return {};
    }
}

namespace {

void writeOnCanvas(TAdvStatusBar& statusBar, const QRect& rect, const QString& text)
{
    QPainter* canvas = statusBar.canvas();
    if (!canvas)
        throw core::AssertionFailed("TekenStatusPaneel: the status bar is not painting");
    canvas->setPen(QColor(Qt::black));
    // Only the corner of the panel's rectangle counts. The extra 1000 pixels keep the text from
    // being cut at the panel's edge: on a bar 600 wide, a panel 20 high gives a text area of 1600
    // by 1020.
    canvas->drawText(QRect(rect.topLeft(), QSize(statusBar.width() + 1000, rect.height() + 1000)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

} // namespace

void TekenStatusPaneel(TAdvStatusBar& statusBar, int panel, const QRect& rect,
                       std::int32_t declarant, const FieldReader& readField)
{
    // Both styles are set on every call, whichever panel is being drawn, so a call for panel 0 or
    // 3 also prepares panels 1 and 2.
    statusBar.setPanelStyle(1, TAdvStatusBar::PanelStyle::OwnerDraw);
    statusBar.setPanelStyle(2, TAdvStatusBar::PanelStyle::OwnerDraw);
    if (panel == 1 || panel == 2) {
        const QString text = panel == 1 ? nameText(declarant, readField) : roleText(declarant);
        // An empty text needs no canvas, so an unknown declarant does not throw here even outside
        // a paint. The spoken text is still set below, which replaces that of an earlier
        // declarant.
        if (!text.isEmpty())
            writeOnCanvas(statusBar, rect, text);
        statusBar.setSpokenText(panel, text);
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
    // Going through global coordinates works wherever the two widgets sit: with the status bar at
    // (0, 500) in that parent, a corner at (400, 2) becomes (400, 502).
    if (parent && parent != &statusBar)
        topLeft = parent->mapFromGlobal(statusBar.mapToGlobal(topLeft));
    // Setting the geometry it already has does nothing, so the repaint this
    // causes does not come back here for ever.
    progressBar.setGeometry(topLeft.x(), topLeft.y(), rect.width(), statusBar.height() - 5);
}

namespace {

void drawPanelWithProgress(TAdvStatusBar& statusBar, int panel, const QRect& rect,
                           QProgressBar& progressBar, std::int32_t declarant,
                           const FieldReader& readField)
{
    TekenStatusPaneel(statusBar, panel, rect, declarant, readField);
    PlaatsVoortgangsbalk(progressBar, statusBar, panel, rect);
}

} // namespace

void StatusBar_OntvDrawPanel(TAdvStatusBar& statusBar, int panel, const QRect& rect,
                             QProgressBar& progressBar_Ontvangen, std::int32_t declarant,
                             const FieldReader& readField)
{
    drawPanelWithProgress(statusBar, panel, rect, progressBar_Ontvangen, declarant, readField);
}

void StatusBar_OverzichtDrawPanel(TAdvStatusBar& statusBar, int panel, const QRect& rect,
                                  QProgressBar& progressBar1, std::int32_t declarant,
                                  const FieldReader& readField)
{
    drawPanelWithProgress(statusBar, panel, rect, progressBar1, declarant, readField);
}

ToolBarStyle toolBarStyleFor(std::int32_t code)
{
    const QColor white = colourFromValue(ColourWhite);
    const QColor red = colourFromValue(KleurBelastingplichtige);
    const QColor green = colourFromValue(KleurPartner);
    const QColor yellow = colourFromValue(ColourYellow);
    const QColor blue = colourFromValue(KleurAchtergrond);
    // An unlisted code gets the colours of code 10 and differs from it only in the capitals of its
    // caption; codes 1 and 11, and 2 and 12, form pairs in the same way.
    switch (code) {
    case 1:
        return {white, red, QStringLiteral("BELASTINGPLICHTIGE"), white};
    case 2:
        return {white, green, QStringLiteral("PARTNER"), white};
    case 10:
        return {white, yellow, QStringLiteral("Belastingplichtige & Partner"), blue};
    case 11:
        return {white, red, QStringLiteral("Belastingplichtige"), white};
    case 12:
        return {white, green, QStringLiteral("Partner"), white};
    default:
        return {white, yellow, QStringLiteral("BELASTINGPLICHTIGE & PARTNER"), blue};
    }
}

void KleurToolBar(GradientToolBar& toolBar, std::int32_t code, bool captionWanted)
{
    toolBar.setDrawingStyle(GradientToolBar::DrawingStyle::Gradient);
    const ToolBarStyle style = toolBarStyleFor(code);
    toolBar.setGradientStartColor(style.gradientStart);
    toolBar.setGradientEndColor(style.gradientEnd);
    toolBar.setColor(style.gradientEnd);
    if (captionWanted)
        ToolBarTekst(toolBar, style.caption, style.captionColour);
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
    // The first character's width serves as the right margin. A toolbar 600 wide and 30 high, with
    // a text of 120 and a first character of 12, gives (468, 7); a text wider than the toolbar
    // gives a negative X.
    const QPoint topLeft(toolBar.width() - textWidth - firstWidth, toolBar.height() / 4);
    toolBar.setCaption(GradientToolBar::Caption{text, colour, font, topLeft});
}

} // namespace ui
