// Controls that keep their distance to the right edge of the window when the
// user makes it wider or narrower, as the window library's right anchor does.
// They stand where they were placed at the size the window first shows at,
// and move along with its right edge from there.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

class RightAnchored : public QObject
{
    Q_OBJECT

public:
    // `controls` lie inside `window`, at their places for the size the
    // window will first show at.
    RightAnchored(QWidget* window, const QList<QWidget*>& controls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    struct Anchor
    {
        QPointer<QWidget> control;
        int left; // the control's left edge as placed
    };
    QWidget* m_window;
    QList<Anchor> m_anchors;
    int m_startWidth = -1; // the window's width when it first showed
};

} // namespace ui
