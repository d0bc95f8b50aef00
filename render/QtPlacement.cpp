#include "render/QtPlacement.h"

#include "app/QtCompat.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdio>

#ifdef Q_OS_LINUX
#include "app/ToolkitChoice.h"
#include "platform/Wayland.h"
#include "render/QtLayerShell.h"
#endif

namespace placement {

namespace {

#ifdef Q_OS_LINUX
bool pluginInstalled(const QString& folder, const QString& pattern)
{
    const QDir plugins(toolkitPluginsPath() + QLatin1Char('/') + folder);
    return !plugins.entryList({pattern}, QDir::Files).isEmpty();
}

Session readSession()
{
    Session session;
    session.wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                      (!platform::asksWayland() || platform::waylandCompositor().reached);
    session.compositorLayerShell = platform::waylandCompositor().offers("zwlr_layer_shell_v1");
    session.x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    session.chosenPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
    session.waylandPlugin = pluginInstalled(QStringLiteral("platforms"), QStringLiteral("libqwayland-*"));
    session.layerShellBuiltIn = layershell::isBuiltIn();
    session.layerShellSupport = layershell::isAvailable() &&
                                pluginInstalled(QStringLiteral("wayland-shell-integration"),
                                                QStringLiteral("liblayer-shell*"));
    session.screensaverWindow = qEnvironmentVariable("XSCREENSAVER_WINDOW");
    return session;
}

bool usesLayerShell()
{
    return onWayland() && qgetenv("QT_WAYLAND_SHELL_INTEGRATION") == "layer-shell";
}

// A layer surface where the run has a layer shell; else a full-screen window, placed on
// its screen before it is shown, as the compositor leaves that to the window.
void coverOnWayland(QWidget* window, QScreen* screen, Layer layer)
{
    window->winId();
    QWindow* const handle = window->windowHandle();
    handle->setScreen(screen);
    if (usesLayerShell()) {
        layershell::cover(handle, screen, layer == Layer::Overlay);
        window->show();
    } else {
        // Not showFullScreen(), which asks to activate the window too: Wayland lets no
        // client do that, and the toolkit says so on stderr each time.
        window->setWindowState(window->windowState() | Qt::WindowFullScreen);
        window->show();
    }
}
#endif

} // namespace

void prepareToolkit([[maybe_unused]] const QStringList& arguments)
{
#ifdef Q_OS_LINUX
    const Session session = readSession();
    const ToolkitChoice choice = chooseToolkit(arguments, session);
    if (!choice.notice.isEmpty())
        std::fprintf(stderr, "vorlan: %s\n", qPrintable(choice.notice));
    if (choice.waylandPlatform && session.chosenPlatform.isEmpty())
        qputenv("QT_QPA_PLATFORM", "wayland");
    if (choice.layerShell)
        layershell::useForEveryWindow();
    else if (choice.waylandPlatform)
        // A layer shell chosen from outside with none to be had would show nothing.
        qunsetenv("QT_WAYLAND_SHELL_INTEGRATION");
#endif
}

bool onWayland()
{
#ifdef Q_OS_LINUX
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
#else
    return false;
#endif
}

void showCovering(QWidget* window, QScreen* screen, [[maybe_unused]] Layer layer)
{
    window->setGeometry(screen->geometry());
#ifdef Q_OS_LINUX
    if (onWayland()) {
        coverOnWayland(window, screen, layer);
        return;
    }
#endif
    window->showFullScreen();
}

} // namespace placement
