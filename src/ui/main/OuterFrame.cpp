#include "ui/main/OuterFrame.h"

#include <QWidget>
#include <QWindow>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace ui {

QPoint outerFrameOffset(const QWidget& window)
{
#if defined(_WIN32)
    const QWindow* native = window.windowHandle();
    if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created) || !native)
        return {};
    // The whole frame the window's styles give, against the part of it Qt
    // counts: what Qt leaves out is the invisible border. Worked out from
    // the styles, not from positions, so a move in progress changes nothing.
    const auto hwnd = reinterpret_cast<HWND>(window.internalWinId());
    RECT frame{0, 0, 0, 0};
    if (!AdjustWindowRectEx(&frame,
                            DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)) & ~DWORD(WS_OVERLAPPED),
                            FALSE, DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE))))
        return {};
    // The styles' frame counts device pixels, Qt's margins device-independent ones.
    const qreal ratio = window.devicePixelRatioF();
    const QMargins counted = native->frameMargins();
    return QPoint(qRound(-frame.left / ratio) - counted.left(),
                  qRound(-frame.top / ratio) - counted.top());
#else
    Q_UNUSED(window);
    return {};
#endif
}

} // namespace ui
