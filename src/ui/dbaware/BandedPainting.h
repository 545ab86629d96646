// Painting a control in pieces small enough for Qt's raster engine to paint
// them on the painting thread.
//
// The raster engine hands every fill of many spans to its thread pool in
// pieces and waits for them: a gradient or translucent fill over many scan
// lines, and a translucent or antialiased line, which it draws pixel by
// pixel, one span each, longer than about 95 pixels. Fusion draws a tall
// scroll bar and a wide progress bar that way. On a loaded machine each
// piece waits for a processor, and a window's paint waits for all of them.
// Drawn in bands that are nowhere longer than that, the same drawing is done
// where it is asked for. What it paints is the same, with two exceptions:
// a translucent pixel that no opaque one of the drawing lies under may round
// apart by one step of 255, and a one-pixel outline (drawRect with a pen)
// whose corner lies in a band that the outline enters from outside may get
// that corner pixel once more or not at all, since Qt joins an outline's
// sides at their corners only when it draws the side before. Fusion's
// scroll bars and progress bars are drawn alike; its page control's frame
// is such an outline.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>

class QFont;
class QPainter;
class QPalette;
class QWidget;

namespace ui {

// The longest side of a band, in device pixels: below the span count from
// which the raster engine parts a fill.
inline constexpr int MaxBandLength = 90;

// Runs `draw` on `painter` for `rect` (in the painter's coordinates): at once
// when the rectangle is no longer than a band either way, else as
// paintedInBands does, and the picture is drawn over `rect` in one piece.
void paintInBands(QPainter& painter, const QRect& rect,
                  const std::function<void(QPainter& bandPainter)>& draw);

// What `draw` paints over `rect` (in the coordinates `draw` paints in), on a
// transparent picture of the rectangle's size at the device pixel ratio of
// `like`'s device, drawn once for each band of it, each on a painter of its
// own that cannot paint past its band (whatever clip `draw` sets). `draw`
// gets a painter with the pen, brush, font, background and render hints of
// `like`.
QImage paintedInBands(const QPainter& like, const QRect& rect,
                      const std::function<void(QPainter& bandPainter)>& draw);

// Draws `picture` with its top left at `topLeft`, where it meets `region`
// (both in the painter's coordinates), one piece for each rectangle of the
// region, no piece taller than a band. Under a clip of many rectangles (a
// widget's region around opaque children) Qt draws a picture span by span,
// and parts the spans of a large one over its pool as it parts a fill; a
// piece within one rectangle of the clip is one span a row.
void drawInBands(QPainter& painter, const QRegion& region, const QPoint& topLeft,
                 const QImage& picture);

// What of a palette and a font a kept picture is drawn from, in a form that
// holds no object of Qt's GUI library (a kept picture lives for the process,
// past the application object): the font's key and every colour of the
// palette. Empty when a brush of the palette is no plain colour; no picture
// drawn with it is kept then.
QString lookKey(const QPalette& palette, const QFont& font);

// Whether the style animates `widget` now (a busy progress bar, say): a
// style's animation of a control is a child of the control while it runs.
// A picture kept of such a control would stop it.
bool styleAnimates(const QWidget& widget);

} // namespace ui
