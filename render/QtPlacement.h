#pragma once

#include <QStringList>

class QScreen;
class QWidget;

// How the windows that cover screens take their place there: on Wayland with a layer
// shell each is a surface of its own on one output, above every window (the saver) or
// under them (the desktop background); elsewhere a full-screen window on its screen.
namespace placement {

enum class Layer
{
    Overlay,
    Background,
};

// Before the application object exists: sets the toolkit's platform and shell for the
// run that `arguments` ask for, and prints the one line about a missing piece.
void prepareToolkit(const QStringList& arguments);

// True where the run draws through the toolkit's wayland platform.
bool onWayland();

// Shows `window` covering `screen`, on `layer` where there is a layer shell.
void showCovering(QWidget* window, QScreen* screen, Layer layer);

} // namespace placement
