// Every message box of the module goes through these functions, so that a
// test can put a recorder in place of the real dialog and read what a box
// said. Boxes have one OK button, except the confirmation.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ui {

enum class BoxKind { Error, Warning, Information, Confirmation };

struct BoxRequest
{
    BoxKind kind;
    QString caption; // empty: the module's title
    QString text;
};

// The caption of the module's boxes: its own name, not the host program's
// (which is what the application object's title is in a host's process).
QString moduleTitle();

// Shows a box and waits until the user closes it. For a confirmation the
// result tells whether the user agreed; the other kinds return true.
bool showBox(BoxKind kind, const QString& text, const QString& caption = {});

inline void errorBox(const QString& text)
{
    showBox(BoxKind::Error, text);
}
inline void warningBox(const QString& text)
{
    showBox(BoxKind::Warning, text);
}
inline void informationBox(const QString& text)
{
    showBox(BoxKind::Information, text);
}
inline bool confirmBox(const QString& text)
{
    return showBox(BoxKind::Confirmation, text);
}

// A hook that answers instead of the real dialog; an empty function puts the
// real dialog back. Returns the hook that was installed before.
using BoxHook = std::function<bool(const BoxRequest&)>;
BoxHook setBoxHook(BoxHook hook);

} // namespace ui
