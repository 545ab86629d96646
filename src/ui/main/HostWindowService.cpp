#include "ui/main/HostWindowService.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <QByteArray>
#include <QHash>
#include <QWidget>
#include <QWindow>
#endif

namespace ui {

#if defined(_WIN32)

void hideHostWindow(quintptr handle)
{
    if (handle)
        ShowWindow(reinterpret_cast<HWND>(handle), SW_HIDE);
}

void restoreHostWindow(quintptr handle)
{
    // SW_SHOW puts the window back with its previous size and position.
    if (handle)
        ShowWindow(reinterpret_cast<HWND>(handle), SW_SHOW);
}

#else

namespace {

// Where each hidden host window stood, by its handle.
QHash<quintptr, QByteArray>& keptPlaces()
{
    static QHash<quintptr, QByteArray> kept;
    return kept;
}

} // namespace

void hideHostWindow(quintptr handle)
{
    if (QWidget* host = handle ? QWidget::find(WId(handle)) : nullptr) {
        // A window manager places a top-level that shows again as a new
        // window, often in the screen's top-left corner: where it stood is
        // kept, and given back when it shows.
        keptPlaces().insert(handle, host->saveGeometry());
        host->hide();
    }
}

void restoreHostWindow(quintptr handle)
{
    const QByteArray place = keptPlaces().take(handle);
    if (QWidget* host = handle ? QWidget::find(WId(handle)) : nullptr) {
        if (!place.isEmpty())
            host->restoreGeometry(place);
        // A place the window manager chose once counts as chosen by the
        // window manager again: a position set by the program (even the
        // same one) is asked for when it maps, and kept.
        if (QWindow* native = host->windowHandle())
            native->setPosition(native->position());
        host->show();
    }
}

#endif

} // namespace ui
