#include "app/CommandLine.h"
#include "app/Launcher.h"
#include "app/QtApplication.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "render/QtPlacement.h"

#include <cstdio>
#include <memory>

namespace {

// The arguments before the application object exists to decode them.
QStringList localArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before the display is looked for, so they work over ssh too.
    const InfoRequest request =
        platform::answersInfoSwitches() ? infoRequest(localArguments(argc, argv)) : InfoRequest::None;
    if (request != InfoRequest::None)
        return printInfo(request);
    // Without a display the toolkit would abort with a core dump: one line instead.
    const std::string displayProblem = platform::displayProblem();
    if (!displayProblem.empty()) {
        std::fprintf(stderr, "vorlan: %s\n", displayProblem.c_str());
        return 1;
    }
    // In a Wayland session the runs that cover screens draw through the toolkit's
    // wayland platform, which is chosen before the application object exists.
    placement::prepareToolkit(localArguments(argc, argv));
    // Created first, so the animation clock starts before anything else; deleted last.
    auto application = std::make_unique<QtApplication>(argc, argv);
    // The X11 switches count where native windows are X11 windows, and on Wayland, where
    // -root draws on every screen's desktop.
    const bool x11Switches = QGuiApplication::platformName() == QLatin1String("xcb") || placement::onWayland();
    const CommandLine commandLine = readCommandLine(QCoreApplication::arguments(), x11Switches,
                                                    qEnvironmentVariable("XSCREENSAVER_WINDOW"));
    const int exitCode = launch(commandLine);
    application.reset();
    // A process asked to terminate dies of that request, as its sender expects.
    platform::endByTerminationRequest();
    return exitCode;
}
