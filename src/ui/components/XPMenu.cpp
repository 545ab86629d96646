#include "ui/components/XPMenu.h"

#include "ui/components/Fonts.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>

namespace ui {

TXPMenu::TXPMenu(QObject* parent)
    : QObject(parent), Font(ui::designedFont(QStringLiteral("Tahoma"), 11, true))
{
    // As designed: the system's colours, which the window's creation replaces
    // in part.
    const QPalette palette = QApplication::palette();
    const QColor buttonFace = palette.color(QPalette::Button);
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor menuText = palette.color(QPalette::WindowText);
    Color = IconBackColor = MenuBarColor = SeparatorColor = buttonFace;
    SelectColor = SelectBorderColor = CheckedColor = highlight;
    SelectFontColor = menuText;
    DisabledColor = palette.color(QPalette::Disabled, QPalette::WindowText);
}

void TXPMenu::apply(QMenuBar* menuBar) const
{
    // Qt draws the menus itself; the owner-drawn look is given by the same
    // colours, the font and the width of the icon column (a strip at the
    // left of each menu).
    const QColor menuText = QApplication::palette().color(QPalette::WindowText);
    const QString sheet =
        QStringLiteral(
            "QMenuBar { background: %1; color: %2; }"
            "QMenuBar::item { background: transparent; padding: 3px 7px; }"
            "QMenuBar::item:selected, QMenuBar::item:pressed { background: %3; color: %4; "
            "border: 1px solid %5; padding: 2px 6px; }"
            "QMenu { background: %6; color: %2; border: 1px solid %5; "
            "border-left: %7px solid %8; }"
            "QMenu::item { padding: 3px 16px 3px 8px; border: 1px solid transparent; }"
            "QMenu::item:selected { background: %3; color: %4; border: 1px solid %5; }"
            "QMenu::item:disabled { color: %9; }")
            .arg(MenuBarColor.name(), menuText.name(), SelectColor.name(), SelectFontColor.name(),
                 SelectBorderColor.name(), Color.name())
            .arg(IconWidth)
            .arg(IconBackColor.name(), DisabledColor.name()) +
        QStringLiteral("QMenu::item:checked { background: %1; }"
                       "QMenu::separator { height: 1px; background: %2; margin: 3px 0px; }")
            .arg(CheckedColor.name(), SeparatorColor.name());
    // A window built ahead has the look already; a sheet set again, even
    // the same one, would polish the bar and its menus anew.
    if (menuBar->styleSheet() != sheet)
        menuBar->setStyleSheet(sheet);
    menuBar->setFont(Font);
    for (QMenu* menu : menuBar->findChildren<QMenu*>())
        menu->setFont(Font);
}

} // namespace ui
