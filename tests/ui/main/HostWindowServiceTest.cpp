#include "ui/main/HostWindowService.h"

#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The host's window is hidden while the module's window is shown and comes
// back afterwards. On Linux it comes back where it stood, whatever placed it
// elsewhere meanwhile (a window manager that maps it again as a new window
// puts it in a corner of its choice).
TEST(HostWindowService, HiddenDuringTheCallAndBackWhereItStood)
{
    QMainWindow host;
    host.resize(420, 260);
    host.move(280, 309);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QRect before = host.geometry();

    ui::hideHostWindow(quintptr(host.winId()));
    EXPECT_TRUE(host.isHidden());
    host.move(1, 20); // where a window manager maps it again
    host.resize(200, 150);

    ui::restoreHostWindow(quintptr(host.winId()));
    EXPECT_TRUE(host.isVisible());
    EXPECT_EQ(host.geometry(), before);

    // A second call keeps it there too, and a place is kept only once.
    ui::hideHostWindow(quintptr(host.winId()));
    ui::restoreHostWindow(quintptr(host.winId()));
    EXPECT_EQ(host.geometry(), before);
    host.move(300, 100);
    const QRect moved = host.geometry();
    ui::restoreHostWindow(quintptr(host.winId()));
    EXPECT_EQ(host.geometry(), moved) << "a show without a hide leaves the window alone";
}

TEST(HostWindowService, NoHandleOrAnUnknownOneDoesNothing)
{
    ui::hideHostWindow(0);
    ui::restoreHostWindow(0);
    QWidget other;
    other.show();
    const quintptr gone = [] {
        QWidget w;
        return quintptr(w.winId());
    }();
    ui::hideHostWindow(gone);
    ui::restoreHostWindow(gone);
    EXPECT_TRUE(other.isVisible());
}

} // namespace
