// The Linux backend against real X windows (run it on a virtual X server) and
// against the kernel's own figures. The test creates its windows through a
// connection of its own, as the toolkit would; hosts that must vanish with
// their process run in a child process started from this same executable.

#include "Check.h"

#include "platform/Platform.h"
#include "platform/ProcessorSpeed.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

// Windows here are created with border width 0, so this is the host's inner size as the server
// reports it. The child process runs the same executable and uses the same numbers.
constexpr int hostWidth = 320;
constexpr int hostHeight = 200;

// Opened by main before the tests and left null in the --host and --no-display modes. Platform
// calls take no Display, so what is done on this connection must reach the server, through XSync,
// before the platform is asked about it.
Display* tester = nullptr;

Window createWindow(Display* display, Window parent, int x, int y, int width, int height)
{
    // The border width of 0 lets the places of nested windows add up exactly in testWindowRect.
    const Window window = XCreateSimpleWindow(display, parent, x, y, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(display, window);
    // Xlib queues requests. XSync sends them and waits until the server has handled them, so the
    // window exists for other connections when this returns.
    XSync(display, False);
    return window;
}

Window createTopLevel(int x, int y, int width, int height)
{
    return createWindow(tester, DefaultRootWindow(tester), x, y, width, height);
}

// Asks the server over the test's own connection, so adoption is checked independently of the
// platform layer. The result stays 0 if the query fails; the list of children comes along with it
// and has to be freed.
Window parentOf(Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(tester, window, &root, &parent, &children, &count);
    if (children)
        XFree(children);
    return parent;
}

// Polls until `window` no longer exists, for at most five seconds: the server
// frees a dead client's windows shortly after noticing the closed connection.
bool vanishes(Window window)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (platform::windowExists(window)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Child-process mode: one host window, its id on standard output, then wait to be killed.
int runHost()
{
    // This mode runs before main opens `tester`, so the host needs its own connection. The window
    // lives as long as this connection, which is what the killing tests depend on.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    const Window host = createWindow(display, DefaultRootWindow(display), 40, 40, hostWidth, hostHeight);
    std::printf("%lu\n", host);
    std::fflush(stdout);
    // pause returns after a signal that was handled, hence the loop. Returning would end the
    // process, close the connection and destroy the window.
    for (;;)
        pause();
}

// `window` 0 means that no host was reported, yet `pid` may still name a running child. The caller
// has to kill it and, to leave no zombie, wait for it.
struct HostProcess
{
    pid_t pid = -1;
    Window window = 0;
};

// Forks and runs this executable with --host, its standard output tied to a pipe, then blocks
// until the window id arrives. If any step fails `window` stays 0; a child that cannot open a
// display exits without printing, and the read meets the end of the pipe.
HostProcess startHostProcess()
{
    HostProcess host;
    int fds[2];
    if (pipe(fds) != 0)
        return host;
    host.pid = fork();
    if (host.pid == 0) {
        // The host waits forever by design, so the kernel is told to kill it if this process ends
        // first. The setting survives the execl below.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        // The link /proc/self/exe leads to the running program whatever the working directory is;
        // the second argument is just the name that the new process sees as argv[0].
        execl("/proc/self/exe", "platform_x11_test", "--host", static_cast<char*>(nullptr));
        // Reached when execl fails. _exit skips the exit handlers and the stdio buffers copied by
        // fork, which would otherwise print the parent's pending output a second time.
        _exit(127);
    }
    // With this copy open the read below would not see the end of the pipe when a child dies
    // without printing. After a failed fork this was the last write end, so the read ends at once
    // and `window` stays 0.
    close(fds[1]);
    if (FILE* in = fdopen(fds[0], "r")) {
        unsigned long id = 0;
        if (std::fscanf(in, "%lu", &id) == 1)
            host.window = id;
        std::fclose(in);
    } else {
        // fclose closes the descriptor along with the stream, so it is closed by hand only when no
        // stream could be made from it.
        close(fds[0]);
    }
    return host;
}

// Runs this executable in `mode` with DISPLAY removed; true when it exits with 0.
bool runWithoutDisplay(const char* mode)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // Changed in the child alone. The parent keeps its DISPLAY and its connection, and the
        // program started by execl begins with fresh state, so no connection made earlier can
        // answer for it.
        unsetenv("DISPLAY");
        execl("/proc/self/exe", "platform_x11_test", mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that was killed by a signal did not exit, so a crash counts as failure too, as does
    // the 127 from a failed execl.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Without-display mode: every window operation fails quietly; memory still reads.
int runWithoutDisplayChecks()
{
    check::beginCase("no display: window operations fail quietly");
    CHECK(!platform::adoptWindow(1, 2));
    CHECK(!platform::windowExists(1));
    CHECK(!platform::windowInside(1, 2));
    CHECK_EQ(platform::clientSize(1).width, 0);
    CHECK_EQ(platform::clientSize(1).height, 0);
    CHECK_EQ(platform::windowRect(1).width, 0);
    CHECK_EQ(platform::rootWindow(), platform::NativeWindow{0});
    CHECK(platform::memoryStatus().totalPhys > 0);
    // The tally lives in this child process and the parent sees just the exit status, so all
    // failures here come down to 1 and appear in the parent as one failed check.
    return check::tally().failed == 0 ? 0 : 1;
}

void testAdoption()
{
    check::beginCase("adopting places the window at the host's top-left corner");
    const Window host = createTopLevel(50, 60, hostWidth, hostHeight);
    const Window child = createTopLevel(10, 10, 100, 80);
    CHECK(platform::adoptWindow(child, host));
    CHECK_EQ(parentOf(child), host);
    XWindowAttributes attributes{};
    // The place is relative to the parent, so 0,0 means the host's top-left corner, although the
    // host itself stands at 50,60 and the child was created at 10,10.
    XGetWindowAttributes(tester, child, &attributes);
    CHECK_EQ(attributes.x, 0);
    CHECK_EQ(attributes.y, 0);

    check::beginCase("client size is the host's inner size; adopting does not resize");
    CHECK_EQ(platform::clientSize(host).width, hostWidth);
    CHECK_EQ(platform::clientSize(host).height, hostHeight);
    CHECK_EQ(platform::clientSize(child).width, 100);
    CHECK_EQ(platform::clientSize(child).height, 80);

    check::beginCase("destroying the host ends host and adopted window");
    CHECK(platform::windowExists(host));
    CHECK(platform::windowExists(child));
    XDestroyWindow(tester, host);
    // The platform asks over another connection, so the destruction has to be complete on the
    // server first. Destroying the host takes its subwindows along, including the adopted one.
    XSync(tester, False);
    CHECK(!platform::windowExists(host));
    CHECK(!platform::windowExists(child));

    check::beginCase("a destroyed host reads as nothing and cannot adopt");
    CHECK_EQ(platform::clientSize(host).width, 0);
    CHECK_EQ(platform::clientSize(host).height, 0);
    const Window orphan = createTopLevel(10, 10, 50, 50);
    CHECK(!platform::adoptWindow(orphan, host));
    CHECK_EQ(parentOf(orphan), DefaultRootWindow(tester));
    // The dead window is tried in both roles: above as the host, here as the window to be adopted.
    CHECK(!platform::adoptWindow(host, orphan));
    XDestroyWindow(tester, orphan);
}

// A window's rectangle as "x,y widthxheight", one line to compare and to print.
std::string placed(const platform::WindowRect& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

// Where a window stands on the desktop: a top-level at its own place, a window inside
// another at the sum of the places, whatever the windows above it are.
void testWindowRect()
{
    check::beginCase("a top-level window's rectangle on the desktop");
    const Window frame = createTopLevel(700, 50, 500, 400);
    // The exact place is expected because nothing moves a new top-level window on a bare X server.
    // A window manager could place or reparent it, and the numbers would no longer hold.
    CHECK_EQ(placed(platform::windowRect(frame)), std::string("700,50 500x400"));

    check::beginCase("a window two levels inside: its place added to its parents'");
    const Window pane = createWindow(tester, frame, 30, 20, 300, 200);
    const Window inner = createWindow(tester, pane, 5, 7, 60, 40);
    // The places add up along the chain: x is 700 + 30 + 5 = 735 and y is 50 + 20 + 7 = 77.
    CHECK_EQ(placed(platform::windowRect(inner)), std::string("735,77 60x40"));

    check::beginCase("a moved parent moves the window's rectangle");
    XMoveWindow(tester, frame, 100, 300);
    XSync(tester, False);
    // The inner window's place in its parent did not change, so the answer must follow the frame:
    // 100 + 30 + 5 = 135 and 300 + 20 + 7 = 327.
    CHECK_EQ(placed(platform::windowRect(inner)), std::string("135,327 60x40"));

    check::beginCase("a destroyed window has no rectangle");
    XDestroyWindow(tester, frame);
    XSync(tester, False);
    CHECK_EQ(platform::windowRect(inner).width, 0);
    CHECK_EQ(platform::windowRect(inner).x, 0);
    CHECK_EQ(platform::windowRect(0).height, 0);
}

void testKilledHost()
{
    check::beginCase("host owned by another process");
    HostProcess host = startHostProcess();
    if (!CHECK(host.window != 0)) {
        // The test for a positive pid matters: it is -1 when no process was started, and kill with
        // -1 signals every process this user may signal.
        if (host.pid > 0)
            kill(host.pid, SIGKILL);
        return;
    }
    CHECK(platform::windowExists(host.window));
    CHECK_EQ(platform::clientSize(host.window).width, hostWidth);
    CHECK_EQ(platform::clientSize(host.window).height, hostHeight);
    const Window child = createTopLevel(0, 0, 64, 48);
    CHECK(platform::adoptWindow(child, host.window));
    CHECK_EQ(parentOf(child), host.window);

    check::beginCase("killing the host's process ends its window");
    kill(host.pid, SIGKILL);
    // Collects the ended process so that it does not remain as a zombie. The server learns of the
    // end separately, through the closed connection, which is why the window is polled for next.
    waitpid(host.pid, nullptr, 0);
    CHECK(vanishes(host.window));
    // Needs no polling of its own: the adopted window was inside the host, and the server destroys
    // a window together with everything in it.
    CHECK(!platform::windowExists(child));
}

void testIdsThatNameNoWindow()
{
    const Window window = createTopLevel(0, 0, 30, 30);

    check::beginCase("id 0 names no window");
    CHECK(!platform::windowExists(0));
    CHECK_EQ(platform::clientSize(0).width, 0);
    CHECK(!platform::adoptWindow(0, window));
    CHECK(!platform::adoptWindow(window, 0));

    check::beginCase("an id allocated but never used for a window");
    // XAllocID takes an id from this connection's range without creating anything on the server,
    // so the id is well formed but names nothing.
    CHECK(!platform::windowExists(XAllocID(tester)));

    check::beginCase("an id wider than 32 bits is not cut down to an existing window");
    CHECK(platform::windowExists(window));
    // X ids fit in 32 bits. Cut down to 32 bits, this id would be exactly `window`, which the line
    // above has shown to exist, so a true answer here would mean that the upper half was dropped.
    CHECK(!platform::windowExists((platform::NativeWindow{1} << 32) | window));

    XDestroyWindow(tester, window);
    XSync(tester, False);
}

// Viewable as the preview asks it about its own window: the server folds in the
// windows above it.
void testWindowViewable()
{
    const Window outer = createTopLevel(0, 0, 100, 80);
    const Window host = createWindow(tester, outer, 0, 0, 60, 40);
    const Window inner = createWindow(tester, host, 0, 0, 30, 20);
    // Sets one window's own mapped state. Unmapping a window leaves the state of those inside it
    // alone; they stay mapped but cannot be seen, and that is the difference the rows below test.
    const auto showing = [](Window window, bool mapped) {
        if (mapped)
            XMapWindow(tester, window);
        else
            XUnmapWindow(tester, window);
        XSync(tester, False);
    };
    struct Row
    {
        const char* name;
        bool outerMapped;
        bool hostMapped;
        bool innerMapped;
        bool viewable;
    };
    // Each row sets the state of all three windows, so it does not depend on the row before it.
    // The last one shows that the inner window becomes viewable again once those above it are
    // mapped.
    const Row rows[] = {
        {"every window mapped", true, true, true, true},
        {"the window itself unmapped", true, true, false, false},
        {"its parent unmapped", true, false, true, false},
        {"its parent's parent unmapped", false, true, true, false},
        {"mapped again after all", true, true, true, true},
    };
    for (const Row& row : rows) {
        check::beginCase(std::string("viewable: ") + row.name);
        showing(outer, row.outerMapped);
        showing(host, row.hostMapped);
        showing(inner, row.innerMapped);
        CHECK_EQ(platform::windowViewable(inner), row.viewable);
    }
    check::beginCase("viewable: a destroyed window is not");
    XDestroyWindow(tester, outer);
    XSync(tester, False);
    CHECK(!platform::windowViewable(inner));
    CHECK(!platform::windowViewable(0));
}

// The display's power from the DPMS replies as the server sends them; Xvfb has no
// DPMS, so the extension's values are fed in here.
void testDisplayPowerFromDpms()
{
    using platform::DisplayPower;
    struct Row
    {
        const char* name;
        bool capable;
        unsigned level;
        bool enabled;
        DisplayPower power;
    };
    // The two rows with DPMS disabled or not capable use level Off on purpose: with both flags
    // true that level means Off, so their answers can come only from the flag. The defined levels
    // are 0 to 3, which puts 7 outside them.
    const Row rows[] = {
        {"monitor on", true, DPMSModeOn, true, DisplayPower::On},
        {"standby is off", true, DPMSModeStandby, true, DisplayPower::Off},
        {"suspend is off", true, DPMSModeSuspend, true, DisplayPower::Off},
        {"off is off", true, DPMSModeOff, true, DisplayPower::Off},
        {"DPMS disabled leaves the monitor on whatever the level", true, DPMSModeOff, false,
         DisplayPower::On},
        {"a server not capable of DPMS tells nothing", false, DPMSModeOff, true, DisplayPower::Unknown},
        {"a level the extension does not define tells nothing", true, 7, true, DisplayPower::Unknown},
    };
    for (const Row& row : rows) {
        check::beginCase(std::string("DPMS: ") + row.name);
        CHECK(platform::displayPowerFromDpms(row.capable, row.level, row.enabled) == row.power);
    }
    check::beginCase("DPMS: a server without the extension (Xvfb) tells nothing");
    CHECK(platform::displayPower() == DisplayPower::Unknown);
}

// Is not reset between tests. testCallerErrorHandlerKept and testWindowInside both expect 0, so an
// error counted in the first also shows up in the second.
int foreignErrors = 0;
// Takes the place of Xlib's default handler, which ends the process on an error. Here an error
// that slips through is counted and the test goes on to report it; Xlib ignores the returned
// value.
int countForeignError(Display*, XErrorEvent*)
{
    ++foreignErrors;
    return 0;
}

void testCallerErrorHandlerKept()
{
    check::beginCase("the caller's X error handler stays installed and sees no trapped error");
    const Window stale = createTopLevel(0, 0, 30, 30);
    const Window child = createTopLevel(0, 0, 30, 30);
    XDestroyWindow(tester, stale);
    XSync(tester, False);

    // The handler is one per process, not per connection, so a backend that installs its own for a
    // while must put this one back.
    const XErrorHandler original = XSetErrorHandler(countForeignError);
    CHECK(!platform::windowExists(stale));
    CHECK_EQ(platform::clientSize(stale).width, 0);
    CHECK(!platform::adoptWindow(child, stale));
    // XSetErrorHandler returns the handler it replaces, so this one call restores the original and
    // also tells which handler the platform calls left in place.
    const XErrorHandler afterwards = XSetErrorHandler(original);
    CHECK(afterwards == countForeignError);
    CHECK_EQ(foreignErrors, 0);
    XDestroyWindow(tester, child);
    XSync(tester, False);
}

// Whether a window is still inside its host, asked the way the preview asks it about its
// own window: by what holds it, not by whether the host's id names some window.
void testWindowInside()
{
    const Window root = DefaultRootWindow(tester);
    const Window host = createTopLevel(20, 20, hostWidth, hostHeight);
    const Window child = createWindow(tester, host, 0, 0, 100, 80);
    const Window grandchild = createWindow(tester, child, 5, 5, 20, 20);
    const Window stranger = createTopLevel(40, 40, 50, 50);
    const Window movedOut = createWindow(tester, host, 0, 0, 30, 30);
    // Reparenting to the root takes the window out of the host while the host lives on. It also
    // means that destroying the host later does not remove this window.
    XReparentWindow(tester, movedOut, root, 0, 0);
    const Window movedAway = createWindow(tester, host, 0, 0, 30, 30);
    XReparentWindow(tester, movedAway, stranger, 0, 0);
    const Window goneHost = createTopLevel(0, 0, 60, 60);
    const Window goneChild = createWindow(tester, goneHost, 0, 0, 30, 30);
    XDestroyWindow(tester, goneHost);
    // Sends the moves and the destruction to the server and waits for them, so that the platform's
    // queries see the finished arrangement. By now goneHost and goneChild are both ids without
    // windows.
    XSync(tester, False);

    // The ids are held as NativeWindow and not as Window so that a row can carry a value wider
    // than 32 bits, as the last one does.
    struct Row
    {
        const char* name;
        platform::NativeWindow window;
        platform::NativeWindow host;
        bool inside;
    };
    const Row rows[] = {
        {"a child is inside its host", child, host, true},
        {"a child's child is inside the host too", grandchild, host, true},
        {"a top-level window is inside the root window", stranger, root, true},
        {"the host is not inside its child", host, child, false},
        {"a window is not inside itself", host, host, false},
        {"a top-level window is not inside another", stranger, host, false},
        {"a child moved to the desktop is no longer inside, its host still there", movedOut, host, false},
        {"a child moved into another window is inside that one", movedAway, stranger, true},
        {"a child moved into another window is no longer inside its first host", movedAway, host, false},
        {"a destroyed host's child is inside nothing", goneChild, goneHost, false},
        {"window id 0", 0, host, false},
        {"host id 0", child, 0, false},
        {"an id wider than 32 bits is not cut down to the host", child,
         (platform::NativeWindow{1} << 32) | host, false},
    };
    for (const Row& row : rows) {
        check::beginCase(std::string("window inside: ") + row.name);
        CHECK_EQ(platform::windowInside(row.window, row.host), row.inside);
    }

    check::beginCase("window inside: the caller's X error handler sees no trapped error");
    const XErrorHandler original = XSetErrorHandler(countForeignError);
    // goneChild no longer exists, so a query about it is answered by the server with an error. The
    // platform has to catch that error itself; if it reached the caller's handler, the count would
    // rise.
    CHECK(!platform::windowInside(goneChild, host));
    CHECK(XSetErrorHandler(original) == countForeignError);
    CHECK_EQ(foreignErrors, 0);

    XDestroyWindow(tester, host);
    XDestroyWindow(tester, stranger);
    // This window now belongs to the root and has to be destroyed by itself, while the one moved
    // into `stranger` went with it.
    XDestroyWindow(tester, movedOut);
    XSync(tester, False);
}

// The X server hands a dead client's slot, and with it the same window ids, to the next
// client that connects: a window of the killed host's id exists again at once, but the
// window adopted by the killed host went with it.
void testReusedHostId()
{
    check::beginCase("window inside: the host's id reused by the next client's window");
    HostProcess first = startHostProcess();
    if (!CHECK(first.window != 0)) {
        if (first.pid > 0)
            kill(first.pid, SIGKILL);
        return;
    }
    const Window child = createTopLevel(0, 0, 64, 48);
    CHECK(platform::adoptWindow(child, first.window));
    CHECK(platform::windowInside(child, first.window));
    kill(first.pid, SIGKILL);
    waitpid(first.pid, nullptr, 0);
    // Waits for the adopted window because its id belongs to this connection and cannot be taken
    // over by another client. Once it is gone the server has cleaned up after the first host, and
    // the second can get its slot.
    CHECK(vanishes(child));
    HostProcess second = startHostProcess();
    // The case has meaning only if the id really is the same. That needs the freed slot to go to
    // the next client, and both hosts to make the same calls before creating their window.
    CHECK_EQ(second.window, first.window);
    CHECK(platform::windowExists(second.window));
    // The id names a living window again, so a test for the host's existence would say yes. Only
    // asking what holds the child gives the right answer.
    CHECK(!platform::windowInside(child, second.window));
    if (second.pid > 0) {
        kill(second.pid, SIGKILL);
        waitpid(second.pid, nullptr, 0);
    }
}

void testRootWindow()
{
    check::beginCase("root window is the default screen's root");
    CHECK_EQ(platform::rootWindow(), platform::NativeWindow{DefaultRootWindow(tester)});
    CHECK(platform::windowExists(platform::rootWindow()));
    // Xlib's display size dates from when `tester` connected, so the two agree as long as the
    // screen has not been resized since.
    CHECK_EQ(platform::clientSize(platform::rootWindow()).width, DisplayWidth(tester, DefaultScreen(tester)));
    CHECK_EQ(platform::clientSize(platform::rootWindow()).height,
             DisplayHeight(tester, DefaultScreen(tester)));
}

void testNoDisplay()
{
    check::beginCase("no display at all");
    CHECK(runWithoutDisplay("--no-display"));
}

// KiB values of "Name: value kB" lines, read here independently of the backend.
std::map<std::string, double> kibFields(const char* path)
{
    // A file that cannot be opened gives an empty map, and a name looked up with [] but not found
    // reads as 0, so a missing field makes a comparison fail and does not stop the test.
    std::map<std::string, double> fields;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        char name[64] = {};
        double value = 0;
        // Takes up to 63 characters before the colon, leaving room for the closing zero, and then
        // a number: "MemTotal:  16314344 kB" is stored as 16314344 under MemTotal. Lines whose
        // value is not a number do not give two results and are passed over.
        if (std::sscanf(line.c_str(), "%63[^:]: %lf", name, &value) == 2)
            fields[name] = value;
    }
    return fields;
}

// `expected` must not be negative, as it scales the permitted difference. When it is 0, nothing
// but 0 passes.
bool within(double actual, double expected, double relative)
{
    return std::fabs(actual - expected) <= relative * expected;
}

void testMemory()
{
    auto meminfo = kibFields("/proc/meminfo");
    const auto status = platform::memoryStatus();
    const double kib = 1024.0;
    const double totalPhys = static_cast<double>(status.totalPhys);

    check::beginCase("physical memory is the kernel's total and available memory");
    CHECK(within(totalPhys, meminfo["MemTotal"] * kib, 0.01));
    CHECK(status.availPhys > 0);
    CHECK(status.availPhys <= status.totalPhys);
    // Available memory changes between the reading of the file above and the platform's own
    // reading, so it gets ten per cent where the fixed total gets one.
    CHECK(within(static_cast<double>(status.availPhys), meminfo["MemAvailable"] * kib, 0.10));

    check::beginCase("page-file figures add swap to physical memory");
    CHECK(within(static_cast<double>(status.totalPageFile),
                 (meminfo["MemTotal"] + meminfo["SwapTotal"]) * kib, 0.01));
    CHECK(status.availPageFile >= status.availPhys);
    CHECK(status.availPageFile <= status.totalPageFile);

    check::beginCase("installed memory is at least the usable memory");
    CHECK(static_cast<double>(platform::installedMemoryKiB()) >= 0.99 * meminfo["MemTotal"]);

    check::beginCase("virtual figures follow the address-space limit");
    rlimit current{};
    getrlimit(RLIMIT_AS, &current);
    // Without a limit a 64-bit process is expected to have 47 bits of address space, 2^47 bytes or
    // 128 TiB. With a limit set, the limit itself is the expected total. The result is compared on
    // x86-64 only.
    const std::uint64_t expectedTotal = current.rlim_cur == RLIM_INFINITY
                                            ? (sizeof(void*) == 8 ? std::uint64_t{1} << 47 : 0)
                                            : std::uint64_t{current.rlim_cur};
#if defined(__x86_64__)
    CHECK_EQ(status.totalVirtual, expectedTotal);
#else
    (void)expectedTotal;
#endif
    const double vmSize = kibFields("/proc/self/status")["VmSize"] * kib;
    const double used = static_cast<double>(status.totalVirtual - status.availVirtual);
    CHECK(status.availVirtual < status.totalVirtual);
    // Total minus available should be what the process has mapped. The two figures are read at
    // different moments and reading them may itself allocate, so they may differ by up to 64 MiB.
    CHECK(std::fabs(used - vmSize) <= 64.0 * 1024 * 1024);
    CHECK_EQ(status.availExtendedVirtual, std::uint64_t{0});

    check::beginCase("a lowered address-space limit is the total virtual size");
    // 64 GiB above what the process already maps (a sanitizer's shadow maps terabytes).
    const rlim_t lowered = (static_cast<rlim_t>(vmSize) >> 30 << 30) + (rlim_t{64} << 30);
    // The soft limit may not exceed the hard one, so the case is skipped when the hard limit is
    // too low. The hard limit is passed on unchanged, because an ordinary process could not raise
    // it again afterwards.
    if (current.rlim_max == RLIM_INFINITY || current.rlim_max >= lowered) {
        const rlimit limited{lowered, current.rlim_max};
        CHECK(setrlimit(RLIMIT_AS, &limited) == 0);
        const auto limitedStatus = platform::memoryStatus();
        // The old limit is restored before the checks, so they run without the lowered limit
        // whether they pass or fail.
        setrlimit(RLIMIT_AS, &current);
        CHECK_EQ(limitedStatus.totalVirtual, std::uint64_t{lowered});
        CHECK(limitedStatus.availVirtual < limitedStatus.totalVirtual);
        CHECK(std::fabs(static_cast<double>(lowered - limitedStatus.availVirtual) - vmSize) <=
              64.0 * 1024 * 1024);
    }
}

void testCounters()
{
    check::beginCase("the counter runs at its stated frequency");
    const std::int64_t frequency = platform::performanceFrequency();
    CHECK_EQ(frequency, std::int64_t{1000000000});
    // Compared with the standard library's steady clock over a short sleep; a
    // few tries so that one unlucky preemption between readings does not count.
    bool consistent = false;
    double ratio = 0;
    for (int attempt = 0; attempt < 3 && !consistent; ++attempt) {
        const auto wall0 = std::chrono::steady_clock::now();
        const std::int64_t counter0 = platform::performanceCounter();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::int64_t counter1 = platform::performanceCounter();
        const auto wall1 = std::chrono::steady_clock::now();
        const double counterSeconds =
            static_cast<double>(counter1 - counter0) / static_cast<double>(frequency);
        ratio = counterSeconds / std::chrono::duration<double>(wall1 - wall0).count();
        // The counter is read between the two wall-clock readings, so on the same clock its
        // interval cannot be the longer one, and the upper bound is exactly 1.0. For example,
        // 100.0 ms within 100.1 ms gives 0.999.
        consistent = ratio > 0.97 && ratio <= 1.0;
    }
    if (!CHECK(consistent))
        std::printf("counter/steady clock ratio %.4f\n", ratio);

#if defined(__x86_64__)
    check::beginCase("the cycle counter advances");
    const std::uint64_t cycles0 = platform::cycleCounter();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CHECK(platform::cycleCounter() > cycles0);

    check::beginCase("measured speed is a positive whole number of megahertz");
    const double speed = platform::measureProcessorSpeedGHz();
    std::printf("measured processor speed: %.3f GHz\n", speed);
    CHECK(speed > 0);
    // Multiplied by 1000, a speed in whole megahertz is a whole number, such as 2.6 GHz giving
    // 2600; the tolerance absorbs binary rounding.
    CHECK(std::fabs(speed * 1000 - std::round(speed * 1000)) < 1e-6);
#endif
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // Takes from the first to the last character that is neither space nor tab. For " ab " these
    // are positions 1 and 2, so the length is 2 - 1 + 1 = 2. Text made of blanks alone has
    // returned empty above.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The brand leaves read straight through the compiler's own cpuid helper, laid out as the
// processor documents them: the reference for the platform layer's reading. The kernel's
// model name is not: it is read once at boot, and a virtual machine moved to another host
// since then reports another processor.
std::string brandFromCompilerCpuid()
{
    // Three leaves of four registers, 4 bytes each, make 48 bytes. They are stored in the order
    // EAX, EBX, ECX, EDX, so the array already holds the text in sequence and can be copied in one
    // piece.
    unsigned int registers[12] = {};
    for (unsigned int leaf = 0; leaf < 3; ++leaf) {
        unsigned int* r = registers + 4 * leaf;
        // Fails when the processor does not offer this leaf; the empty result then stands for no
        // brand at all.
        if (!__get_cpuid(0x80000002u + leaf, &r[0], &r[1], &r[2], &r[3]))
            return {};
    }
    // One byte more than the registers fill, so a brand that uses all 48 characters still ends in
    // a zero. A shorter one ends at its own first zero, which drops the padding; leading blanks
    // are kept and must match too.
    char text[49] = {};
    std::memcpy(text, registers, 48);
    return std::string(text);
}

void testProcessorBrand()
{
#if defined(__x86_64__)
    check::beginCase("processor brand is present and matches the processor's brand leaves");
    const std::string brand = platform::processorBrand();
    std::printf("processor brand: \"%s\"\n", brand.c_str());
    CHECK(!brand.empty());
    CHECK(brand.size() <= 48);
    CHECK(brand.find('\0') == std::string::npos);
    CHECK_EQ(brand, brandFromCompilerCpuid());
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        // Searching backwards from position 0 can match only at the start of the line, so this
        // tests for a prefix. The first processor's line is enough, and it is just printed for
        // comparison, not checked.
        if (line.rfind("model name", 0) == 0) {
            std::printf("kernel's model name (read at boot): \"%s\"\n",
                        trimmed(line.substr(line.find(':') + 1)).c_str());
            break;
        }
    }
#endif
}

} // namespace

int main(int argc, char** argv)
{
    // Both modes have to branch off before a display is opened: the host makes its own connection,
    // and the other mode runs with DISPLAY removed, where XOpenDisplay would fail and end the
    // program before its checks.
    if (argc > 1 && std::strcmp(argv[1], "--host") == 0)
        return runHost();
    if (argc > 1 && std::strcmp(argv[1], "--no-display") == 0)
        return runWithoutDisplayChecks();

    tester = XOpenDisplay(nullptr);
    // Without a display no window test can run, so this counts as a failure and the exit status is
    // 1, not a skipped run that looks like success.
    if (!tester) {
        std::printf("FAIL: no X display (run under xvfb-run)\n0 passed, 1 failed\n");
        return 1;
    }
    testAdoption();
    testWindowRect();
    testKilledHost();
    testIdsThatNameNoWindow();
    testCallerErrorHandlerKept();
    testWindowInside();
    testWindowViewable();
    testDisplayPowerFromDpms();
    testReusedHostId();
    testRootWindow();
    testNoDisplay();
    testMemory();
    testCounters();
    testProcessorBrand();
    return check::summary();
}
