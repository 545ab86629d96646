// Closes the next message box that shows the way a user does: waits until it
// is the active window, then presses a key on its focused button. Keeps the
// texts of the boxes it closed.
#pragma once

#include <QStringList>
#include <QTimer>

namespace testsupport {

class BoxCloser
{
public:
    BoxCloser();
    // From now on, the next box that shows is closed with `key`.
    void closeNextWith(Qt::Key key);
    const QStringList& texts() const { return m_texts; }

private:
    QTimer m_watch;
    Qt::Key m_key = Qt::Key_Escape;
    QStringList m_texts;
};

} // namespace testsupport
