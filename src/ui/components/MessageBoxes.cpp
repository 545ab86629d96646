#include "ui/components/MessageBoxes.h"

#include "ui/dbaware/FocusReturn.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace ui {
namespace {

BoxHook& hook()
{
    static BoxHook installed;
    return installed;
}

} // namespace

QString moduleTitle()
{
    return QStringLiteral("Gerestitueerde bedragen");
}

BoxHook setBoxHook(BoxHook newHook)
{
    return std::exchange(hook(), std::move(newHook));
}

bool showBox(BoxKind kind, const QString& text, const QString& caption)
{
    const BoxRequest request{kind, caption.isEmpty() ? moduleTitle() : caption, text};
    if (hook())
        return hook()(request);
    // Made before the box and gone after it: the control that had the focus
    // gets it back, on every platform.
    const FocusReturn focusBack;

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    box.setText(text);
    switch (kind) {
    case BoxKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case BoxKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case BoxKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case BoxKind::Confirmation:
        // A question is answered with Ja or Nee; Nee unless the user says so.
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return true;
}

} // namespace ui
