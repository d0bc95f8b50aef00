#include "app/Launcher.h"

#include "app/CommandLine.h"
#include "dialogs/QtSettings.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "render/QtMain.h"
#include "render/QtPreview.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <memory>
#include <vector>

// One window per screen, all created before any is shown, each on its own screen.
int runSaver()
{
    std::vector<std::shared_ptr<QtMain>> windows;
    for (QScreen* screen : QGuiApplication::screens()) {
        windows.push_back(std::make_shared<QtMain>());
        windows.back()->setGeometry(screen->geometry());
    }
    for (const auto& window : windows)
        window->showFullScreen();
    return QCoreApplication::exec();
}

namespace {

// The X11 screensaver switches count only where native windows are X11 windows.
bool readsX11Switches()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The window the preview draws into, as the command line (and for -root the
// screensaver host's environment) names it.
platform::NativeWindow hostWindow(const QStringList& arguments)
{
    switch (readsX11Switches() ? x11Target(arguments) : X11Target::None) {
    case X11Target::Root: {
        const QString host = qEnvironmentVariable("XSCREENSAVER_WINDOW");
        return host.isEmpty() ? platform::rootWindow() : x11WindowId(host);
    }
    case X11Target::WindowId:
        return x11WindowId(arguments.value(2));
    case X11Target::None:
        break;
    }
    return previewHandle(previewHandleText(arguments));
}

} // namespace

// The effect inside the host window until that window goes away or the process is
// asked to terminate. A handle that names no window ends at once, showing nothing.
int runPreview(const QStringList& arguments)
{
    const platform::NativeWindow host = hostWindow(arguments);
    if (!platform::windowExists(host))
        return 0;

    std::unique_ptr<QSocketNotifier> terminationRequest;
    const int terminationDescriptor = platform::watchTerminationRequest();
    if (terminationDescriptor >= 0) {
        terminationRequest = std::make_unique<QSocketNotifier>(terminationDescriptor, QSocketNotifier::Read);
        QObject::connect(terminationRequest.get(), &QSocketNotifier::activated, &QCoreApplication::quit);
    }

    auto preview = std::make_unique<QtPreview>(host);
    if (!preview->isEmbedded())
        return 0;
    preview->show();
    const int exitCode = QCoreApplication::exec();
    preview.reset();
    return exitCode;
}

// The dialog stores the choices when it is deleted; its result is not used.
int runSettings()
{
    auto dialog = std::make_unique<QtSettings>();
    dialog->exec();
    dialog.reset();
    return 0;
}

int launch(const QStringList& arguments)
{
    switch (runMode(arguments, readsX11Switches())) {
    case RunMode::Saver:
        return runSaver();
    case RunMode::Preview:
        return runPreview(arguments);
    case RunMode::Settings:
        break;
    }
    return runSettings();
}
