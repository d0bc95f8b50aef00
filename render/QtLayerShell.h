#pragma once

class QScreen;
class QWindow;

// The layer shell through LayerShellQt, where the program is built with it.
namespace layershell {

// True where built with LayerShellQt.
bool isBuilt();

// Before the application object exists: every window of the run becomes a layer surface.
void useForEveryWindow();

// Makes `window` (created, not yet shown) a surface on `screen` anchored to every edge,
// pushed aside by nothing; above every window with the keyboard to itself, or under
// every window taking no keyboard.
void cover(QWindow* window, QScreen* screen, bool overlay);

} // namespace layershell
