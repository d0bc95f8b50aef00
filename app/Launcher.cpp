#include "app/Launcher.h"

#include "app/QtApplication.h"
#include "app/QtEffectCycle.h"
#include "app/QtSettingsStore.h"
#include "dialogs/QtSettings.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "render/QtBlankMain.h"
#include "render/QtMain.h"
#include "render/QtPlacement.h"
#include "render/QtPreview.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QSocketNotifier>

#include <array>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Screensaver hosts expect their programs gone about half a second after the request:
// the event loop gets most of that to end in order, the watchdog ends it after.
constexpr int terminationGraceMsecs = 250;

// Ends the event loop (a modal dialog's included) when the process is asked to
// terminate (SIGTERM, SIGHUP); the caller then deletes its windows as after any other
// ending.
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
// every one, or one of its own on each where `different`, the windows standing for the
// screens from `firstScreen` on. Chosen as if every effect built; start() then passes
// over those that do not.
template <typename Windows>
ScreenEffects screenEffects(const Windows& windows, bool different, int cycleMinutes, int firstScreen = 0)
{
    const int first = windows.empty() ? 0 : windows.front()->shader();
    return ScreenEffects(int(windows.size()), first, different, QRandomGenerator::global()->generate(),
                         firstScreen, QtEffectCycle::firstChange(cycleMinutes));
}

// The saver's number of the monitor that holds most of the native window `host`: the
// toolkit's order of screens, as the saver's windows are made.
int screenOfWindow(platform::NativeWindow host)
{
    const platform::WindowRect rect = platform::windowRect(host);
    QVector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The toolkit keeps a screen's top-left corner in native pixels and scales its size.
        const QRect geometry = screen->geometry();
        screens << QRect(geometry.topLeft(), geometry.size() * screen->devicePixelRatio());
    }
    return ScreenEffects::screenHolding(QRect(rect.x, rect.y, rect.width, rect.height), screens);
}

// Shows a shown window its opening effect, whose program it builds unless it has.
template <typename Windows> ScreenEffects::Show showOpening(const Windows& windows)
{
    return [&windows](int screen, int effect) {
        QtVorlan& window = *windows[screen];
        if (window.shader() != effect || !window.isProgramLinked())
            window.setShader(effect);
        return window.isProgramLinked();
    };
}

// With an interval above 0, changes the effect of every window at the same moments,
// each to its next one of `effects`; null without one. The windows outlive the cycle.
template <typename Windows>
std::unique_ptr<QtEffectCycle> cycleEffects(const Windows& windows, const ScreenEffects& effects, int minutes)
{
    if (minutes <= 0 || windows.empty())
        return nullptr;
    auto cycle = std::make_unique<QtEffectCycle>(effects, minutes);
    const QtEffectCycle* clock = cycle.get();
    cycle->setShow([&windows, clock](int screen, int effect) {
        return windows[screen]->changeShader(effect, clock->changeClock());
    });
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

// The effects of a run's windows, and the cycle that changes them where there is one.
// A window added later joins them: it takes the next screen's place, in the cycle's
// effects where there is a cycle, and is shown its effect.
template <typename Windows>
void joinEffects(const Windows& windows, ScreenEffects& effects, QtEffectCycle* cycle)
{
    if (cycle)
        cycle->addScreen(showOpening(windows));
    else
        effects.addScreen(showOpening(windows));
}

// Screens that come while the run lasts get a window of their own, which `join` gives
// its place among the others; a screen that goes takes its window's surface with it.
// The watch ends with the returned object, which the caller deletes before `windows`
// and what `join` uses.
template <typename Window, typename Join>
std::unique_ptr<QObject> followScreens(std::vector<std::unique_ptr<Window>>& windows, placement::Layer layer,
                                       Join join)
{
    auto watch = std::make_unique<QObject>();
    QObject::connect(qApp, &QGuiApplication::screenAdded, watch.get(),
                     [&windows, layer, join](QScreen* screen) {
                         windows.push_back(std::make_unique<Window>());
                         placement::showCovering(windows.back().get(), screen, layer);
                         join();
                     });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, watch.get(), [&windows](QScreen* screen) {
        for (const auto& window : windows)
            if (window->screen() == screen)
                window->hide();
    });
    return watch;
}

// Where no effect can be drawn: a black window per screen, and the log left empty, as
// the driver has no words for what it lacks.
int runBlankSaver()
{
    if (const QtApplication* application = QtApplication::instance())
        application->writeLog(QByteArray());
    const bool manualClose = QtSettingsStore().load().manualClose;
    std::vector<std::unique_ptr<QtBlankMain>> windows;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int screen = 0; screen < screens.size(); ++screen)
        windows.push_back(std::make_unique<QtBlankMain>(manualClose));
    for (int screen = 0; screen < screens.size(); ++screen)
        placement::showCovering(windows[screen].get(), screens[screen], placement::Layer::Overlay);
    return QCoreApplication::exec();
}

// One window per screen, all created and given their effects before any is shown,
// each on its own screen. Once shown, each has built its program: a window whose
// effect did not build is given another.
int runSaver()
{
    if (!QtBlankMain::effectsCanBeDrawn())
        return runBlankSaver();
    std::vector<std::unique_ptr<QtMain>> windows;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int screen = 0; screen < screens.size(); ++screen)
        windows.push_back(std::make_unique<QtMain>());
    const int minutes = windows.empty() ? 0 : windows.front()->cycleMinutes();
    ScreenEffects effects =
        screenEffects(windows, !windows.empty() && windows.front()->differentEffects(), minutes);
    for (int screen = 0; screen < int(windows.size()); ++screen)
        windows[screen]->setShader(effects.current().at(screen));
    for (int screen = 0; screen < screens.size(); ++screen)
        placement::showCovering(windows[screen].get(), screens[screen], placement::Layer::Overlay);
    effects.start(showOpening(windows));
    const auto cycle = cycleEffects(windows, effects, minutes);
    const auto screenWatch = followScreens(windows, placement::Layer::Overlay,
                                           [&] { joinEffects(windows, effects, cycle.get()); });
    return QCoreApplication::exec();
}

// -root on Wayland: the effect on every screen's desktop, under the windows, taking
// no input, until the process is asked to terminate.
int runBackground(const CommandLine& commandLine)
{
    std::vector<std::unique_ptr<QtVorlan>> windows;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int screen = 0; screen < screens.size(); ++screen) {
        windows.push_back(std::make_unique<QtVorlan>());
        if (commandLine.effect >= 0)
            windows.back()->setShader(commandLine.effect);
        if (commandLine.resolution >= 0)
            windows.back()->setResolution(commandLine.resolution);
    }
    const int cycleMinutes = commandLine.cycleMinutes >= 0 || windows.empty()
                                 ? commandLine.cycleMinutes
                                 : windows.front()->cycleMinutes();
    // The same effect on every screen, as into an X11 root window.
    ScreenEffects effects = screenEffects(windows, false, cycleMinutes);
    for (int screen = 0; screen < screens.size(); ++screen) {
        windows[screen]->setShader(effects.current().at(screen));
        placement::showCovering(windows[screen].get(), screens[screen], placement::Layer::Background);
    }
    effects.start(showOpening(windows));
    const auto cycle = cycleEffects(windows, effects, cycleMinutes);
    const auto screenWatch = followScreens(windows, placement::Layer::Background,
                                           [&] { joinEffects(windows, effects, cycle.get()); });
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
    const int cycleMinutes =
        commandLine.cycleMinutes >= 0 ? commandLine.cycleMinutes : preview->cycleMinutes();
    // One window: one effect. Where it stands for one monitor of a saver that runs a
    // process per monitor, it shows that monitor's, as the saver's window there would.
    const std::array<QtVorlan*, 1> window{preview.get()};
    const bool different = commandLine.oneMonitor && preview->differentEffects();
    ScreenEffects effects =
        screenEffects(window, different, cycleMinutes, different ? screenOfWindow(host) : 0);
    preview->setShader(effects.current().at(0));
    preview->show();
    effects.start(showOpening(window));
    auto cycle = cycleEffects(window, effects, cycleMinutes);
    const int exitCode = QCoreApplication::exec();
    cycle.reset();
    preview.reset();
    return exitCode;
}

// The dialog stores each choice as it is made and again when it is deleted; its result
// is not used. A termination request (SIGTERM, SIGHUP) closes it like the Close button.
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
        if (commandLine.intoRootWindow && placement::onWayland())
            return runBackground(commandLine);
        return runPreview(commandLine);
    case RunMode::Settings:
    case RunMode::Refused:
        break;
    }
    return runSettings();
}
