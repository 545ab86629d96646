// Silent correction of the typical input errors of data-aware controls.
// Asked first by the window's application-wide handler: a value typed into a
// grid cell or a data-aware edit that its field cannot take is cleared and
// its control turns red, instead of a report. Everything else is reported.
#pragma once

#include <QColor>
#include <QThread>

#include <exception>

class QWidget;

namespace ui {

// Used only through its class function; it derives from the thread class as
// the window library's error classes did, adds nothing and starts nothing.
class TOwnError : public QThread
{
public:
    TOwnError() = delete;

    // Red, the marking colour.
    static const QColor Red;

    // True when the failure has been dealt with and must not be reported.
    // `Form` is the window whose active control (the one with the focus, or
    // that had it last) is looked at. The classes are compared exactly:
    //  - exactly a conversion or input-mask error, while the grid's cell
    //    editor is active: the editor's text is cleared, the editor red;
    //  - the same, while a data-aware edit (or a class derived from it) with
    //    a field is active: the field is cleared, the edit red;
    //  - the same, while exactly the grid itself is active: the cell editor's
    //    text and the grid's selected field are cleared, the editor red;
    //    when a step cannot be done (no editor yet, no field) it is reported.
    // Any other failure is reported, whatever has the focus: a database
    // error while posting must not look like a correction, and what the
    // user typed stays.
    static bool CheckForError(const std::exception& E, QWidget* Form);
};

} // namespace ui
