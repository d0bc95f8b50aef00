#include "app/Launcher.h"

#include "app/QtApplication.h"
#include "app/QtEffectCycle.h"
#include "app/QtSettingsStore.h"
#include "dialogs/QtSettings.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "render/QtBlankMain.h"
#include "render/QtMain.h"
#include "render/QtPreview.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QSocketNotifier>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Screensaver hosts expect their programs gone about half a second after the request:
// the event loop gets most of that to end in order, the watchdog ends it after.
constexpr int terminationGraceMsecs = 250;

// Ends the event loop (a modal dialog's included) when the process is asked to
// terminate; the caller then deletes its windows as after any other ending.
std::unique_ptr<QSocketNotifier> quitOnTerminationRequest()
{
    const int descriptor = platform::watchTerminationRequest(terminationGraceMsecs);
    if (descriptor < 0)
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    // exit, not quit: Qt 6's quit() ends nothing while the application's own loop is not
    // running, as under the settings dialog's.
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [] { QCoreApplication::exit(0); });
    return notifier;
}

// The effect of each window, the first window's stored effect first: the same on
// every one, or one of its own on each where the first window's options ask for it.
ScreenEffects screenEffects(const std::vector<QtVorlan*>& windows)
{
    const QtVorlan* first = windows.empty() ? nullptr : windows.front();
    return ScreenEffects(int(windows.size()), first ? first->shader() : 0, first && first->differentEffects(),
                         QRandomGenerator::global()->generate());
}

// With an interval above 0, changes the effect of every window at the same moments,
// each to its next one of `effects`; null without one.
std::unique_ptr<QtEffectCycle> cycleEffects(const std::vector<QtVorlan*>& windows,
                                            const ScreenEffects& effects, int minutes)
{
    if (minutes <= 0 || windows.empty())
        return nullptr;
    auto cycle = std::make_unique<QtEffectCycle>(effects, minutes);
    const QtEffectCycle* clock = cycle.get();
    for (int screen = 0; screen < int(windows.size()); ++screen) {
        QtVorlan* window = windows[screen];
        QObject::connect(cycle.get(), &QtEffectCycle::changing, window, [window, clock, screen] {
            window->changeShader(clock->current(screen), clock->changeClock());
        });
    }
    return cycle;
}

// The synopsis of the manual page vorlan(1), line for line.
const char* const usage =
    "Usage: vorlan [/c]\n"
    "       vorlan /s\n"
    "       vorlan /p HANDLE\n"
    "       vorlan -root [-window-id ID] [-effect N] [-cycle MINUTES] [-resolution PERCENT]\n"
    "       vorlan -window-id ID [-root] [-effect N] [-cycle MINUTES] [-resolution PERCENT]\n"
    "       vorlan --help | --version\n";

} // namespace

int printInfo(InfoRequest request)
{
    if (request == InfoRequest::Version)
        std::printf("vorlan %s\n", VORLAN_VERSION);
    else
        std::fputs(usage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Where no effect can be drawn: a black window per screen, and the log left empty, as
// the driver has no words for what it lacks.
int runBlankSaver()
{
    if (const QtApplication* application = QtApplication::instance())
        application->writeLog(QByteArray());
    const bool manualClose = QtSettingsStore().load().manualClose;
    std::vector<std::unique_ptr<QtBlankMain>> windows;
    for (QScreen* screen : QGuiApplication::screens()) {
        windows.push_back(std::make_unique<QtBlankMain>(manualClose));
        windows.back()->setGeometry(screen->geometry());
    }
    for (const auto& window : windows)
        window->showFullScreen();
    return QCoreApplication::exec();
}

// One window per screen, all created before any is shown, each on its own screen.
int runSaver()
{
    if (!QtBlankMain::effectsCanBeDrawn())
        return runBlankSaver();
    std::vector<std::shared_ptr<QtMain>> windows;
    for (QScreen* screen : QGuiApplication::screens()) {
        windows.push_back(std::make_shared<QtMain>());
        windows.back()->setGeometry(screen->geometry());
    }
    std::vector<QtVorlan*> effectWindows;
    for (const auto& window : windows)
        effectWindows.push_back(window.get());
    const ScreenEffects effects = screenEffects(effectWindows);
    for (int screen = 0; screen < int(windows.size()); ++screen)
        windows[screen]->setShader(effects.current().at(screen));
    for (const auto& window : windows)
        window->showFullScreen();
    const int minutes = windows.empty() ? 0 : windows.front()->cycleMinutes();
    const auto cycle = cycleEffects(effectWindows, effects, minutes);
    return QCoreApplication::exec();
}

// The effect inside the host window until that window goes away or the process is
// asked to terminate. A handle that names no window ends at once, showing nothing.
int runPreview(const CommandLine& commandLine)
{
    const platform::NativeWindow host =
        commandLine.intoRootWindow ? platform::rootWindow() : commandLine.hostWindow;
    if (!platform::windowExists(host))
        return 0;
    auto preview = std::make_unique<QtPreview>(host);
    if (!preview->isEmbedded())
        return 0;
    if (commandLine.effect >= 0)
        preview->setShader(commandLine.effect);
    if (commandLine.resolution >= 0)
        preview->setResolution(commandLine.resolution);
    preview->show();
    const int cycleMinutes =
        commandLine.cycleMinutes >= 0 ? commandLine.cycleMinutes : preview->cycleMinutes();
    // One window: one effect, whatever the saver's screens are set to.
    const ScreenEffects effects(1, preview->shader(), false, QRandomGenerator::global()->generate());
    auto cycle = cycleEffects({preview.get()}, effects, cycleMinutes);
    const int exitCode = QCoreApplication::exec();
    cycle.reset();
    preview.reset();
    return exitCode;
}

// The dialog stores the choices when it is deleted; its result is not used. A
// termination request closes it like the Close button, so the choices are kept.
int runSettings()
{
    auto dialog = std::make_unique<QtSettings>();
    dialog->exec();
    dialog.reset();
    return 0;
}

int launch(const CommandLine& commandLine)
{
    if (commandLine.mode == RunMode::Refused) {
        std::fprintf(stderr, "vorlan: %s\n", qPrintable(commandLine.problem));
        return 2;
    }
    const auto terminationRequest = quitOnTerminationRequest();
    switch (commandLine.mode) {
    case RunMode::Saver:
        return runSaver();
    case RunMode::Preview:
        return runPreview(commandLine);
    case RunMode::Settings:
    case RunMode::Refused:
        break;
    }
    return runSettings();
}
