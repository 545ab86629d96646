// Text typed as a user types it, one character at a time, to whatever has
// the focus: the demo host's scripted session and the tests of the export
// drive the module's window with it. Characters outside ASCII go as key
// events of their own, since QTest::keyClicks refuses them.
#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace qorhost {

inline void typeText(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            return;
        QTest::sendKeyEvent(QTest::KeyAction::Click, target, Qt::Key_unknown, c.unicode(),
                            Qt::NoModifier);
    }
}

} // namespace qorhost
