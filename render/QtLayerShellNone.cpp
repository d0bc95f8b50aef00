// Built without LayerShellQt: windows that cover screens are full-screen windows.

#include "render/QtLayerShell.h"

namespace layershell {

bool isBuilt()
{
    return false;
}

void useForEveryWindow() {}

void cover(QWindow*, QScreen*, bool) {}

} // namespace layershell
