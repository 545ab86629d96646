// A data-aware edit that closes a column of amounts the way it is done on
// paper: a line under the edit and a sign (such as "+") to the right of the
// line. Line and sign lie outside the edit's own rectangle, on its parent:
// the edit watches its parent's paint and draws them once the parent has
// painted itself, so they are there after every paint of the parent and
// follow the edit when it moves or changes size.
//
// The parent paints itself from inside the edit's event filter, so event
// filters that were installed on the parent before the edit do not see the
// parent's paint events.
#pragma once

#include "ui/dbaware/DBEdit.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>

#include <cstdint>

class QPainter;

namespace ui {

class TDBLineEdit : public DBEdit
{
    Q_OBJECT
    Q_PROPERTY(int LineAfstand READ LineAfstand WRITE setLineAfstand)
    Q_PROPERTY(QString Sign READ Sign WRITE setSign)
    Q_PROPERTY(int SignSize READ SignSize WRITE setSignSize)
    Q_PROPERTY(int SignHeight READ SignHeight WRITE setSignHeight)
    Q_PROPERTY(QColor LineColor READ LineColor WRITE setLineColor)
    Q_PROPERTY(int LineDikte READ LineDikte WRITE setLineDikte)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TDBLineEdit(QWidget* parent = nullptr);
    ~TDBLineEdit() override;

    // Pixels from the edit's bottom edge down to the line (default 30).
    std::int32_t LineAfstand() const { return FLineAfstand; }
    void setLineAfstand(std::int32_t value);
    // The text after the line (default empty: only the line is drawn).
    QString Sign() const { return FSign; }
    void setSign(const QString& value);
    // The sign's font size in points (default 10).
    std::int32_t SignSize() const { return FSignSize; }
    void setSignSize(std::int32_t value);
    // Pixels from the edit's bottom edge up to the sign's top (default 10).
    std::int32_t SignHeight() const { return FSignHeight; }
    void setSignHeight(std::int32_t value);
    // Colour of the line and of the sign (default white).
    QColor LineColor() const { return FLineColor; }
    void setLineColor(const QColor& value);
    // Width of the line in pixels (default 1); 0 gives the thinnest line,
    // one pixel wide, as 1 does.
    std::int32_t LineDikte() const { return FLineDikte; }
    void setLineDikte(std::int32_t value);

    // Has the line and the sign drawn on the parent: the parent repaints,
    // and they are drawn after it. Nothing happens without a parent.
    void Line();
    // Draws the line and the sign with a painter open on the parent, in the
    // parent's coordinates; only from inside the parent's paint. The sign's
    // background follows the parent's colour when the parent is a form (its
    // class derives directly from QDialog or QMainWindow) or exactly a panel
    // (a QFrame, not a class derived from it); otherwise it keeps the colour
    // it had, black for a new control.
    void Line(QPainter& painter);

    // The background behind the sign, as last taken over from the parent.
    QColor canvasColour() const { return FCanvasKleur; }
    // Where the line and the sign are drawn now, in the parent's coordinates.
    QRect drawingRect() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followParent(QWidget* newParent);
    void leaveParent();
    void parentChanged();
    QFont drawingFont() const;

    std::int32_t FLineAfstand = 30;
    QString FSign;
    std::int32_t FSignSize = 10;
    std::int32_t FSignHeight = 10;
    QColor FLineColor = QColor(255, 255, 255);
    std::int32_t FLineDikte = 1;
    QColor FCanvasKleur = QColor(0, 0, 0);

    QPointer<QWidget> m_parent;
    bool m_parentPaints = false;
};

} // namespace ui
