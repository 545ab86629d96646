/*
 * A timer polls for a modal message box once armed, so even a box whose exec() blocks the test
 * gets answered.
 */
#include "support/BoxCloser.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace testsupport {

BoxCloser::BoxCloser()
{
    m_watch.setInterval(10);
    QObject::connect(&m_watch, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stop before waiting: the wait below processes events, and another tick would handle this
        // same box again.
        m_watch.stop();
        EXPECT_TRUE(QTest::qWaitForWindowActive(box));
        m_texts << box->text();
        QWidget* button = box->focusWidget();
        QTest::keyClick(button ? button : box, m_key);
        if (box->isVisible()) {
            ADD_FAILURE() << "the key did not close the box";
            box->close();
        }
    });
}

void BoxCloser::closeNextWith(Qt::Key key)
{
    m_key = key;
    m_watch.start();
}

} // namespace testsupport
