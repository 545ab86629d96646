// The status bar of the module's window: a row of panels, each showing a text
// or drawn by its owner, and able to carry child controls (the progress bar
// sits on the last panel). The last panel always reaches to the right end of
// the bar.
//
// Geometry, in the bar's client coordinates: panel i starts at the sum of the
// widths of the panels before it; each panel keeps a 2-pixel gap to the next
// and a 2-pixel border at the top of the bar; a 1-pixel sunken bevel frames
// it. The rectangle given to the drawing handler is the part inside the bevel.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

namespace ui {

class TAdvStatusBar : public QWidget
{
    Q_OBJECT

public:
    enum class PanelStyle { Text, OwnerDraw };

    // Called for every drawn panel each time the bar paints it, with the
    // panel's rectangle. While it runs, canvas() is the drawing surface,
    // prepared with the bar's font, black pen and a solid button-face brush
    // and background; drawing is clipped to the rectangle.
    using DrawPanelHandler = std::function<void(TAdvStatusBar& bar, int panel, const QRect& rect)>;

    static constexpr int TopBorder = 2;
    static constexpr int PanelGap = 2;
    static constexpr int Bevel = 1;
    static constexpr int DefaultHeight = 21;

    explicit TAdvStatusBar(QWidget* parent = nullptr);
    ~TAdvStatusBar() override;

    int panelCount() const { return int(m_panels.size()); }
    // Appends a panel; returns its index.
    int addPanel(int width, PanelStyle style = PanelStyle::Text, const QString& text = {});

    // The accessors below throw core::RangeError for an index that is not a panel.
    int panelWidth(int panel) const;
    void setPanelWidth(int panel, int width);
    QString panelText(int panel) const;
    // A drawn panel keeps the text but does not show it.
    void setPanelText(int panel, const QString& text);
    // What a drawn panel shows, in words, for assistive technology (its
    // drawing handler says it as it draws). The bar's accessible description
    // is what its panels show, in order: the text panels' texts and the drawn
    // panels' words.
    void setSpokenText(int panel, const QString& text);
    PanelStyle panelStyle(int panel) const;
    // Changing the style repaints the panel; setting the style it already
    // has changes nothing.
    void setPanelStyle(int panel, PanelStyle style);

    // The panel's rectangle inside its bevel, as the drawing handler gets it.
    QRect panelRect(int panel) const;

    void setDrawPanelHandler(DrawPanelHandler handler);

    // The drawing surface while a drawing handler runs; null otherwise.
    QPainter* canvas() const { return m_canvas; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Panel
    {
        int width = 50;
        PanelStyle style = PanelStyle::Text;
        QString text;
        QString spoken;
    };

    const Panel& panelAt(int panel) const;
    Panel& panelAt(int panel);
    QRect outerRect(int panel) const;
    void describePanels();

    QList<Panel> m_panels;
    DrawPanelHandler m_drawPanel;
    QPainter* m_canvas = nullptr;
};

} // namespace ui
