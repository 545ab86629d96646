#include "ui/main/HostWindowService.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <QWidget>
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

void hideHostWindow(quintptr handle)
{
    if (QWidget* host = handle ? QWidget::find(WId(handle)) : nullptr)
        host->hide();
}

void restoreHostWindow(quintptr handle)
{
    // show() of a hidden top-level widget keeps its geometry.
    if (QWidget* host = handle ? QWidget::find(WId(handle)) : nullptr)
        host->show();
}

#endif

} // namespace ui
