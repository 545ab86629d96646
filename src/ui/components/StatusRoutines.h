// What the status bars and the toolbar of the module's window show: the
// state of the lines table, the declarant's name and role, the progress bar
// of the totals recomputation, and the toolbar in the declarant's colour with
// the declarant's role as its caption. The routines take the controls they
// work on and keep no state.
#pragma once

#include "db/DataSet.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QProgressBar;

namespace ui {

class GradientToolBar;
class TAdvStatusBar;

// The states of a data set, as the status text distinguishes them.
using DataSetState = db::DataSetState;

// The text panel 0 shows for a state; none for the states that leave the
// panel as it is.
std::optional<QString> statusTextFor(DataSetState state);

// Writes the state's text into panel 0 of the bar, or leaves it alone.
void StatusTekst(TAdvStatusBar& statusBar, DataSetState state);

// Reads a field of the current declaration row by its name ("CORRESP_NAAM",
// "P_NAAM"). A failure to read goes out of the drawing to the guard.
using FieldReader = std::function<QString(const QString& fieldName)>;

// Text of panel 1 for the declarant: a space and the name, or nothing for a
// declarant other than 1 or 2 (then the field is not read).
QString nameText(std::int32_t declarant, const FieldReader& readField);
// Text of panel 2: " Bel.plichtige", " Partner", or nothing.
QString roleText(std::int32_t declarant);

// Makes panels 1 and 2 drawn panels, then, when `panel` is 1 or 2, writes the
// declarant's name or role in black with its top-left corner at the
// rectangle's. Only from the bar's drawing handler (it draws on the bar's
// canvas); throws core::AssertionFailed when the bar is not painting.
void TekenStatusPaneel(TAdvStatusBar& statusBar, int panel, const QRect& rect,
                       std::int32_t declarant, const FieldReader& readField);

// When `panel` is panel 3: makes it a drawn panel and lays the progress bar
// over it, from the rectangle's left and top, as wide as the rectangle and
// as high as the bar less 5 pixels. Other panels: nothing.
void PlaatsVoortgangsbalk(QProgressBar& progressBar, TAdvStatusBar& statusBar, int panel,
                          const QRect& rect);

// The drawing handlers of the entry page's and the overview's status bars:
// TekenStatusPaneel, then PlaatsVoortgangsbalk with the bar's progress bar.
void StatusBar_OntvDrawPanel(TAdvStatusBar& statusBar, int panel, const QRect& rect,
                             QProgressBar& progressBar_Ontvangen, std::int32_t declarant,
                             const FieldReader& readField);
void StatusBar_OverzichtDrawPanel(TAdvStatusBar& statusBar, int panel, const QRect& rect,
                                  QProgressBar& progressBar1, std::int32_t declarant,
                                  const FieldReader& readField);

// One row of the toolbar table, by type code.
struct ToolBarStyle
{
    QColor gradientStart;
    QColor gradientEnd; // also the toolbar's own colour
    QString caption;
    QColor captionColour;
};
ToolBarStyle toolBarStyleFor(std::int32_t code);

// Gradient from white to the code's colour, which also becomes the toolbar's
// colour; with `captionWanted`, the code's caption through ToolBarTekst,
// otherwise no caption.
void KleurToolBar(GradientToolBar& toolBar, std::int32_t code, bool captionWanted);

// Writes `text` over the toolbar in 14 points of the toolbar's font face and
// the given colour, on a transparent background, with its top-left corner at
// X = toolbar width - text width - width of the first character,
// Y = toolbar height / 4 (integer division), both measured now.
void ToolBarTekst(GradientToolBar& toolBar, const QString& text, const QColor& colour);

} // namespace ui
