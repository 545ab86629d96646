// The look of XPMenu1, a component of its own: colours and a font that a
// window gives its menu bar and every menu under it.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>

class QMenuBar;

namespace ui {

// The menu drawing settings the window gives its menus: the menu bar and
// every menu under it are drawn in these colours and this font, with an
// icon column of IconWidth pixels in IconBackColor at the left of a menu.
class TXPMenu : public QObject
{
    Q_OBJECT
public:
    explicit TXPMenu(QObject* parent = nullptr);
    QFont Font;
    QColor Color, IconBackColor, MenuBarColor, SelectColor, SelectBorderColor, SelectFontColor,
        DisabledColor, SeparatorColor, CheckedColor;
    int IconWidth = 24;
    // Applies the colours and font to `menuBar` and its menus.
    void apply(QMenuBar* menuBar) const;
};

} // namespace ui
