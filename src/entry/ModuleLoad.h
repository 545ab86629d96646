// Loading and unloading the library.
//
// Linux: a library constructor and destructor run the steps (see
// ModuleLoad.cpp). Windows: DllMain may not create windows or load other
// libraries, so there the steps run at the first call (ensureLoaded) and at
// process detach only what is safe then.
#pragma once

class QDialog;

namespace entry {

// The first load step alone: the module's state starts empty. Touches no
// other library, so it may run in DllMain.
void attach();
// Runs the load steps once: module state, application object, data module.
// Returns false, after a box that says what is missing, when the module
// cannot make its application object (Windows: no usable platform plug-in or
// no SQL drivers beside the DLL); nothing is loaded then, and the next call
// tries again.
bool ensureLoaded();
// Runs the unload steps: every window created, the data module, the
// configuration objects; the application object when the module made it
// (on Windows it stays, see ModuleLoad.cpp).
void unload();
// Keeps a window of a call until the library unloads or the next call's
// window takes over its controls (a closed window is hidden, not destroyed,
// until then).
void adoptWindow(QDialog* window);

} // namespace entry
