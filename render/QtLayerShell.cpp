#include "render/QtLayerShell.h"

#include <QtGlobal>

#if defined(VORLAN_LAYERSHELLQT)
#include <LayerShellQt/Shell>
#include <LayerShellQt/Window>
#include <QWindow>
#elif QT_VERSION_MAJOR == 5
#include <QLibrary>
#include <QString>
#endif

namespace layershell {

#if defined(VORLAN_LAYERSHELLQT)

// LayerShellQt 6, linked: its surface takes the output from the window's screen.
bool isBuiltIn()
{
    return true;
}

bool isAvailable()
{
    return true;
}

void useForEveryWindow()
{
    LayerShellQt::Shell::useLayerShell();
}

void cover(QWindow* window, QScreen* screen, bool overlay)
{
    using Surface = LayerShellQt::Window;
    Surface* const surface = Surface::get(window);
    window->setScreen(screen);
    surface->setScope(QStringLiteral("vorlan"));
    surface->setScreenConfiguration(Surface::ScreenFromQWindow);
    surface->setLayer(overlay ? Surface::LayerOverlay : Surface::LayerBackground);
    surface->setAnchors(Surface::Anchors(Surface::AnchorTop) | Surface::AnchorBottom | Surface::AnchorLeft |
                        Surface::AnchorRight);
    surface->setExclusiveZone(-1);
    surface->setKeyboardInteractivity(overlay ? Surface::KeyboardInteractivityExclusive
                                              : Surface::KeyboardInteractivityNone);
}

#elif QT_VERSION_MAJOR == 5

namespace {

// LayerShellQt 5's enumerations, fixed by its interface.
constexpr int layerBackground = 0;
constexpr int layerOverlay = 3;
constexpr int anchorsAllEdges = 1 | 2 | 4 | 8;
constexpr int keyboardNone = 0;
constexpr int keyboardExclusive = 1;

// The functions of LayerShellQt::Shell and LayerShellQt::Window used here, by their
// symbol names. A member function is called as a function whose first argument is the
// object, as the Itanium C++ ABI of every Linux target lays it out; a flags or
// enumeration argument travels as its int.
struct Interface
{
    void (*useLayerShell)() = nullptr;
    void* (*get)(QWindow*) = nullptr;
    void (*setScope)(void*, const QString&) = nullptr;
    void (*setDesiredOutput)(void*, QScreen*) = nullptr;
    void (*setLayer)(void*, int) = nullptr;
    void (*setAnchors)(void*, int) = nullptr;
    void (*setExclusiveZone)(void*, int) = nullptr;
    void (*setKeyboardInteractivity)(void*, int) = nullptr;

    bool isComplete() const
    {
        return useLayerShell && get && setScope && setDesiredOutput && setLayer && setAnchors &&
               setExclusiveZone && setKeyboardInteractivity;
    }
};

template<typename Function>
void resolve(QLibrary& library, Function& function, const char* symbol)
{
    function = reinterpret_cast<Function>(library.resolve(symbol));
}

Interface load()
{
    Interface interface;
    // Kept loaded for the life of the process, as the shell plugin uses it too. Only
    // LayerShellQt 5's: Qt 6's in a Qt 5 process cannot work.
    static QLibrary library(QStringLiteral("LayerShellQtInterface"), 5);
    if (!library.load())
        return interface;
    resolve(library, interface.useLayerShell, "_ZN12LayerShellQt5Shell13useLayerShellEv");
    resolve(library, interface.get, "_ZN12LayerShellQt6Window3getEP7QWindow");
    resolve(library, interface.setScope, "_ZN12LayerShellQt6Window8setScopeERK7QString");
    resolve(library, interface.setDesiredOutput, "_ZN12LayerShellQt6Window16setDesiredOutputEP7QScreen");
    resolve(library, interface.setLayer, "_ZN12LayerShellQt6Window8setLayerENS0_5LayerE");
    resolve(library, interface.setAnchors, "_ZN12LayerShellQt6Window10setAnchorsE6QFlagsINS0_6AnchorEE");
    resolve(library, interface.setExclusiveZone, "_ZN12LayerShellQt6Window16setExclusiveZoneEi");
    resolve(library, interface.setKeyboardInteractivity,
            "_ZN12LayerShellQt6Window24setKeyboardInteractivityENS0_21KeyboardInteractivityE");
    return interface;
}

const Interface& interface()
{
    static const Interface loaded = load();
    return loaded;
}

} // namespace

bool isBuiltIn()
{
    return true;
}

bool isAvailable()
{
    return interface().isComplete();
}

void useForEveryWindow()
{
    if (isAvailable())
        interface().useLayerShell();
}

void cover(QWindow* window, QScreen* screen, bool overlay)
{
    const Interface& shell = interface();
    if (!shell.isComplete())
        return;
    void* const surface = shell.get(window);
    shell.setScope(surface, QStringLiteral("vorlan"));
    shell.setDesiredOutput(surface, screen);
    shell.setLayer(surface, overlay ? layerOverlay : layerBackground);
    shell.setAnchors(surface, anchorsAllEdges);
    shell.setExclusiveZone(surface, -1);
    shell.setKeyboardInteractivity(surface, overlay ? keyboardExclusive : keyboardNone);
}

#else

// A Qt 6 build without LayerShellQt: the saver's windows are full-screen windows.
bool isBuiltIn()
{
    return false;
}

bool isAvailable()
{
    return false;
}

void useForEveryWindow() {}

void cover(QWindow*, QScreen*, bool) {}

#endif

} // namespace layershell
