#include "render/QtPlacement.h"

#include "app/ToolkitChoice.h"
#include "render/QtLayerShell.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdio>

#ifdef Q_OS_LINUX
#include "platform/Wayland.h"
#endif

namespace placement {

namespace {

bool pluginInstalled(const QString& folder, const QString& pattern)
{
    const QDir plugins(QLibraryInfo::location(QLibraryInfo::PluginsPath) + QLatin1Char('/') + folder);
    return !plugins.entryList({pattern}, QDir::Files).isEmpty();
}

Session readSession()
{
    Session session;
#ifdef Q_OS_LINUX
    session.wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                      (!platform::asksWayland() || platform::waylandCompositor().reached);
    session.compositorLayerShell = platform::waylandCompositor().offers("zwlr_layer_shell_v1");
#endif
    session.x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    session.chosenPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
    session.waylandPlugin = pluginInstalled(QStringLiteral("platforms"), QStringLiteral("libqwayland-*"));
    session.layerShellSupport = layershell::isBuilt() &&
                                pluginInstalled(QStringLiteral("wayland-shell-integration"),
                                                QStringLiteral("liblayer-shell*"));
    session.screensaverWindow = qEnvironmentVariable("XSCREENSAVER_WINDOW");
    return session;
}

bool usesLayerShell()
{
    return onWayland() && qgetenv("QT_WAYLAND_SHELL_INTEGRATION") == "layer-shell";
}

} // namespace

void prepareToolkit(const QStringList& arguments)
{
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
}

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void showCovering(QWidget* window, QScreen* screen, Layer layer)
{
    window->setGeometry(screen->geometry());
    if (!onWayland()) {
        window->showFullScreen();
        return;
    }
    window->winId();
    QWindow* const handle = window->windowHandle();
    handle->setScreen(screen);
    if (usesLayerShell()) {
        layershell::cover(handle, screen, layer == Layer::Overlay);
        window->show();
    } else {
        window->showFullScreen();
    }
}

} // namespace placement
