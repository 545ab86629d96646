#include "ui/main/HostVenster.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <QWidget>
#endif

namespace ui {

#if defined(_WIN32)

void verbergHostVenster(quintptr handle)
{
    if (handle)
        ShowWindow(reinterpret_cast<HWND>(handle), SW_HIDE);
}

void herstelHostVenster(quintptr handle)
{
    // SW_SHOW puts the window back with its previous size and position.
    if (handle)
        ShowWindow(reinterpret_cast<HWND>(handle), SW_SHOW);
}

#else

void verbergHostVenster(quintptr handle)
{
    if (QWidget* host = handle ? QWidget::find(WId(handle)) : nullptr)
        host->hide();
}

void herstelHostVenster(quintptr handle)
{
    // show() of a hidden top-level widget keeps its geometry.
    if (QWidget* host = handle ? QWidget::find(WId(handle)) : nullptr)
        host->show();
}

#endif

} // namespace ui
