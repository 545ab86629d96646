// The routines shared by the data-aware screens: make sure a declaration's
// row exists, drop an untouched empty grid line, post what the focused
// data-aware control is editing, fit a grid's columns to its width, size the
// status panels to the window, and start a calculator. Each takes what it
// works on as arguments and keeps no state; the ones that touch the data or
// start programs catch their own failures and show a box.
#pragma once

#include "data/Fill.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace db {
class Table;
}

namespace ui {

class DBGrid;

// Fill lives with the data module, which opens a declaration's tables.
using data::Fill;

// When `control` is a data-aware grid whose current line has no value in any
// of its columns, drops the pending change of that line (a new line is
// discarded, an edited one gets its stored values back). Failure: warning
// box "Fout in NoEmptyRecord\n" + message, then a silent abort (core::Abort)
// that stops the operation that called it.
void NoEmptyRecord(QWidget* control);
// NoEmptyRecord without its first step, the grid's immediate repaint: for
// the window's own save of the line before a close or a switch, where that
// paint cost as much as the rest of an F12 close. The commands that the
// window's rules name still call NoEmptyRecord itself, paint and all.
void dropEmptyLine(QWidget* control);

// When `control` is exactly a DBGrid or a DBEdit (not a class derived from
// them) with a dataset: posts its dataset's pending row (when `postWanted`),
// sets `tableName` to the dataset's component name and refreshes it. A
// browsed row is posted unchanged. An empty list, or a new line nobody typed
// in, gets no empty line stored; the name is still set. Failure: warning box
// "Fout in PostActiveControl: " + control name + "\n" + message; `tableName`
// keeps its value then, and false is returned.
bool PostActiveControl(QWidget* control, bool postWanted, QString& tableName);

// PostActiveControl on `activeControl`; when that named Tbl_Ontv (the entry
// grid was active, also with an empty list) the recomputation
// data::BerekenTotalen runs, GeenWijzigingen or not. Not when the save failed
// because the connection is lost (data::TDataModule1::connectionLost). False
// when a step failed because of such a loss: the failure was shown, and the
// caller's own database steps would meet it again.
bool BewaarEnBereken(QWidget* activeControl);

// What PasKolommenAan needs to know of a grid.
struct ColumnFit
{
    int gridWidth = 0;
    int scrollBarWidth = 0;
    bool indicator = false;
    bool columnLines = false;
    bool singleBorder = true;
    bool ctl3D = true;
};
// The column widths once every column was widened or narrowed by the same
// amount so that together they fill the room the grid offers.
std::vector<int> fitColumnWidths(std::vector<int> widths, const ColumnFit& grid);
// Applies that to the grid, with the style's scroll-bar width.
void PasKolommenAan(DBGrid* grid);

// Panel widths for a window `windowWidth` pixels wide: panels 0 to 2 get
// W div 8, W div 3 and W div 7; panel 3 is left alone.
std::vector<int> statusPanelWidths(int windowWidth);
// Sets those widths through `setPanelWidth` (for the status bar control:
// [bar](int p, int w) { bar->setPanelWidth(p, w); }) from the window's
// outer width. Failure: warning box "Fout: Statusbarvakjes".
void Statusbarvakjes(QWidget* window,
                     const std::function<void(int panel, int width)>& setPanelWidth);
template <class StatusBar> void Statusbarvakjes(QWidget* window, StatusBar* bar)
{
    Statusbarvakjes(window, [bar](int panel, int width) { bar->setPanelWidth(panel, width); });
}

// The primary screen's width in pixels div 640.
std::int32_t SchermFactor();
std::int32_t screenFactorFor(int screenWidth);

// How StartRekenmachine starts a program and opens a document; tests put a
// recorder here. Empty members use the real thing.
struct ProgramStarter
{
    std::function<void(const QString& program)> startProgram;
    std::function<void(const QString& document)> openDocument;
};
ProgramStarter setProgramStarter(ProgramStarter starter);

// "Calculator" starts the system's calculator; "EuroCalc" opens the
// calculator program in the current directory through the desktop; any
// other text does nothing here. Failure: error box "Fout bij uitvoeren".
void StartRekenmachine(const QString& which);
// The first of the usual desktop calculators found on PATH; empty when none.
QString systemCalculator();

// The Windows folder; empty when it does not fit the buffer, and on Linux.
QString WindowsMap();

} // namespace ui
