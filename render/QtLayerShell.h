#pragma once

class QScreen;
class QWindow;

// The layer shell through LayerShellQt 5, whose interface library is loaded at run time
// rather than linked: the program then starts where there is none (Debian 13 has
// LayerShellQt for Qt 6 only) and the saver falls back to full-screen windows there.
namespace layershell {

// True where LayerShellQt 5's interface library loads with every function used here.
bool isAvailable();

// Before the application object exists: every window of the run becomes a layer surface.
void useForEveryWindow();

// Makes `window` (created, not yet shown) a surface on `screen` anchored to every edge,
// pushed aside by nothing; above every window with the keyboard to itself, or under
// every window taking no keyboard. Needs isAvailable().
void cover(QWindow* window, QScreen* screen, bool overlay);

} // namespace layershell
