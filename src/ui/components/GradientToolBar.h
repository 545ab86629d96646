// The toolbar of the module's window: a strip with an etched edge on all four
// sides, painted in its own colour or as a gradient from top to bottom, with
// an optional caption painted over it. Its buttons are plain child widgets at
// fixed positions, as the window's layout places them; QToolBar is not used
// because its layout places its items itself.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace ui {

class GradientToolBar : public QWidget
{
    Q_OBJECT

public:
    enum class DrawingStyle { Normal, Gradient };

    struct Caption
    {
        QString text;
        QColor colour;
        QFont font;
        QPoint topLeft; // in the toolbar's coordinates

        bool operator==(const Caption&) const = default;
    };

    // Width of the edge on each side.
    static constexpr int Edge = 2;

    explicit GradientToolBar(QWidget* parent = nullptr);
    ~GradientToolBar() override;

    DrawingStyle drawingStyle() const { return m_style; }
    void setDrawingStyle(DrawingStyle style);
    QColor gradientStartColor() const { return m_start; }
    void setGradientStartColor(const QColor& colour);
    QColor gradientEndColor() const { return m_end; }
    void setGradientEndColor(const QColor& colour);
    // The toolbar's own colour, shown when it is not drawn as a gradient.
    QColor color() const { return m_colour; }
    void setColor(const QColor& colour);

    // The caption, painted over the gradient with a transparent background.
    // Setting a caption replaces the earlier one; setting the same caption
    // again does not repaint.
    const Caption& caption() const { return m_caption; }
    void setCaption(const Caption& caption);
    void clearCaption();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();

    DrawingStyle m_style = DrawingStyle::Normal;
    QColor m_start = Qt::white;
    QColor m_end = QColor(192, 192, 192);
    QColor m_colour = QColor(192, 192, 192);
    Caption m_caption;
};

} // namespace ui
