#include "render/QtLayerShell.h"

#include <LayerShellQt/Shell>
#include <LayerShellQt/Window>

namespace layershell {

bool isBuilt()
{
    return true;
}

void useForEveryWindow()
{
    LayerShellQt::Shell::useLayerShell();
}

void cover(QWindow* window, QScreen* screen, bool overlay)
{
    using LayerShellQt::Window;
    Window* const surface = Window::get(window);
    surface->setScope(QStringLiteral("vorlan"));
    surface->setDesiredOutput(screen);
    surface->setLayer(overlay ? Window::LayerOverlay : Window::LayerBackground);
    surface->setAnchors(Window::Anchors(Window::AnchorTop | Window::AnchorBottom | Window::AnchorLeft |
                                        Window::AnchorRight));
    surface->setExclusiveZone(-1);
    surface->setKeyboardInteractivity(overlay ? Window::KeyboardInteractivityExclusive
                                              : Window::KeyboardInteractivityNone);
}

} // namespace layershell
