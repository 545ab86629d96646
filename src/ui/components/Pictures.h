// The pictures of the module's window, built into the library as Qt
// resources. Their source is resources/make_pictures.py, which draws them.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace ui {

// The pictures of the five toolbar buttons, in button order.
enum class ToolBarPicture {
    Euro,       // SpeedButton1: blue euro sign on white, 44 x 32, 256 colours
    Bin,        // SpeedButton2: grey bin with a blue recycling arrow, 32 x 32, 24 bits
    Calculator, // SpeedButton3: cyan calculator, yellow display, 32 x 32, 16 colours
    Man,        // SpeedButtonWisselMan: a man's face, 32 x 32, 256 colours
    Woman,      // SpeedButtonWisselVrouw: a woman's face with blond hair, 32 x 32, 256 colours
};

// Resource path of the application icon: a complete icon file of 318 bytes
// holding one 16 x 16 image in 16 colours.
inline constexpr char ArrowResource[] = ":/PIJL";

// Makes sure the resources are registered. The functions below call it; code
// that opens the resource paths itself calls it first.
void registerPictures();

QString toolBarPicturePath(ToolBarPicture picture);

// The picture as a button shows it: the colour of its bottom-left pixel is
// made transparent.
QPixmap toolBarPicture(ToolBarPicture picture);

// The application icon "PIJL".
QIcon applicationIcon();

} // namespace ui
