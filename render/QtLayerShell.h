#pragma once

class QScreen;
class QWindow;

// The layer shell through LayerShellQt of the toolkit's major. On Qt 5 its interface
// library is loaded at run time rather than linked: the program then starts where there
// is none (Debian 13 has LayerShellQt for Qt 6 only) and the saver falls back to
// full-screen windows there. On Qt 6 it is linked where the build found it.
namespace layershell {

// False for a Qt 6 build made without LayerShellQt: no layer surfaces, whatever is installed.
bool isBuiltIn();

// True where LayerShellQt's interface is at hand: linked, or on Qt 5 loaded with every
// function used here.
bool isAvailable();

// Before the application object exists: every window of the run becomes a layer surface.
void useForEveryWindow();

// Makes `window` (created, placed on `screen`, not yet shown) a surface on `screen`
// anchored to every edge, pushed aside by nothing; above every window with the keyboard
// to itself, or under every window taking no keyboard. Needs isAvailable().
void cover(QWindow* window, QScreen* screen, bool overlay);

} // namespace layershell
