/*
 * Plays a fixed keyboard and mouse session against the module's window while the host is blocked
 * inside the call that shows it. The script is queued as a timer callback before that call, so it
 * runs from the event loop that serves the modal window. Its last key closes the window, which
 * lets the call return. The callback reports back through one captured flag, which decides the
 * printed verdict and the exit code.
 */
#include "ScriptedSession.h"

#include "HostWindow.h"
#include "Typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

// Returns null until the window is both created and visible, so the caller polls it.
QDialog* moduleWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("Frm_Hoofd") && widget->isVisible())
            return qobject_cast<QDialog*>(widget);
    return nullptr;
}

using qorhost::typeText;

// The focus widget is looked up afresh for each key, because Tab and Enter can move the focus
// between presses. Without one the key is dropped, but the wait still lets pending events run.
void key(Qt::Key k)
{
    if (QWidget* target = QApplication::focusWidget())
        QTest::keyClick(target, k);
    QTest::qWait(30);
}

// A failed screenshot is only printed: the callers ignore the result, so it does not change the
// exit code.
bool save(QWidget* window, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    const bool ok = window->grab().save(path);
    std::printf("  screenshot %s%s\n", qPrintable(path), ok ? "" : " (failed)");
    return ok;
}

// One line typed the way a user does: category, Tab, description, Tab,
// amount, Enter (which in the last column starts the next line).
void typeLine(const QString& category, const QString& description, const QString& amount)
{
    typeText(category);
    key(Qt::Key_Tab);
    typeText(description);
    key(Qt::Key_Tab);
    typeText(amount);
    key(Qt::Key_Return);
}

} // namespace

int runScriptedSession(HostWindow& host, const QString& folder)
{
    QDir().mkpath(folder);
    if (!QTest::qWaitForWindowExposed(&host))
        return 1;
    host.selectDeclaration(1);
    bool played = false;

    // Must be queued before callModule, which does not return while the window is open.
    QTimer::singleShot(0, [&] {
        QDialog* window = nullptr;
        // At most 200 waits of 10 ms, so about two seconds for the window to appear.
        for (int i = 0; i < 200 && !window; ++i) {
            QTest::qWait(10);
            window = moduleWindow();
        }
        if (!window)
            return;
        if (!QTest::qWaitForWindowActive(window))
            return;
        QTest::qWait(100);
        auto* pages = window->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        auto* grid = window->findChild<QAbstractItemView*>(QStringLiteral("DBGrid_OntvRente"));
        auto* partner = window->findChild<QToolButton*>(QStringLiteral("SpeedButtonWisselVrouw"));
        if (!pages || !grid || !partner)
            return;

        // Belastingplichtige: one more line, then the overview.
        grid->setFocus();
        QTest::qWait(30);
        key(Qt::Key_Insert);
        typeLine(QStringLiteral("2"), QStringLiteral("restitutie fysiotherapie"),
                 QStringLiteral("150"));
        // The Enter that ends typeLine has already begun another line; Escape is meant for that
        // one, not for the line just entered.
        key(Qt::Key_Escape);
        QTest::qWait(100);
        save(window, folder, QStringLiteral("invoer-belastingplichtige.png"));
        key(Qt::Key_PageDown);
        QTest::qWait(100);
        save(window, folder, QStringLiteral("overzicht-belastingplichtige.png"));

        // Partner: the switch keeps the overview showing. The pictures are
        // taken after the partner's line, so that both pages show it.
        QTest::mouseClick(partner, Qt::LeftButton);
        QTest::qWait(100);
        // Back to the entry page first, since Insert and the typing are meant for its grid.
        key(Qt::Key_PageUp);
        QTest::qWait(100);
        grid->setFocus();
        key(Qt::Key_Insert);
        typeLine(QStringLiteral("4"), QStringLiteral("negatieve uitgaven"), QStringLiteral("-75"));
        key(Qt::Key_Escape);
        QTest::qWait(100);
        save(window, folder, QStringLiteral("invoer-partner.png"));
        key(Qt::Key_PageDown);
        QTest::qWait(100);
        save(window, folder, QStringLiteral("overzicht-partner.png"));

        // Close with F12, as the user does.
        key(Qt::Key_F12);
        // Reached only when no earlier check returned. callModule is still on the stack below this
        // callback, so the flag is set before it is read.
        played = true;
    });

    const int returned = host.callModule(1);
    std::printf("qorhost: scripted session %s; declarant handed back: %d\n",
                played ? "played" : "could not find the module's window", returned);
    for (int declarant : {1, 2}) {
        // A null total prints as "(empty)", which keeps it distinct from a total of zero.
        const QVariant total = host.endTotal(1, declarant);
        std::printf("  declaration 1, %s: GERESTITUEERDE = %s\n",
                    declarant == 1 ? "B_Totalen (belastingplichtige)" : "P_Totalen (partner)",
                    total.isNull() ? "(empty)" : qPrintable(total.toString()));
    }
    return played ? 0 : 1;
}
