#pragma once

#include <QString>
#include <QStringList>

// Which of the toolkit's platforms and shells a run starts on, decided from the command
// line and what the session offers before the application object exists: pure, no
// window needed.

// What the session offers, read once from the environment, the installed plugins and
// the compositor.
struct Session
{
    // WAYLAND_DISPLAY names a compositor that answers.
    bool wayland = false;
    // DISPLAY is set (on Wayland: XWayland).
    bool x11 = false;
    // QT_QPA_PLATFORM as the user set it; empty when unset.
    QString chosenPlatform;
    // The toolkit's wayland platform plugin is installed.
    bool waylandPlugin = false;
    // The program is built with LayerShellQt (a Qt 6 build may be without).
    bool layerShellBuiltIn = false;
    // LayerShellQt's interface library (of the toolkit's major) is at hand and its shell
    // plugin is installed.
    bool layerShellSupport = false;
    // The compositor announces the layer shell (zwlr_layer_shell_v1).
    bool compositorLayerShell = false;
    // XSCREENSAVER_WINDOW: an X11 host draws -root into its own window.
    QString screensaverWindow;
};

struct ToolkitChoice
{
    // The run sets the toolkit's platform to wayland.
    bool waylandPlatform = false;
    // The saver's windows are layer surfaces (an overlay above every window, or the
    // background under them); without it they are full-screen windows.
    bool layerShell = false;
    // One line for standard error about a missing piece; empty when nothing is missing.
    QString notice;
};

// In a Wayland session the saver and -root (into no host) run on the wayland platform,
// everything else only where no X11 display is at hand. A platform the user chose is
// kept. Where the wayland plugin is missing the run stays on X11; where the layer shell
// is missing the screens get full-screen windows; each says so in the notice.
ToolkitChoice chooseToolkit(const QStringList& arguments, const Session& session);
