// The Windows backend against real windows, its own and those of another
// process, and against the system's performance record.

#include "Check.h"

#include "platform/Platform.h"
#include "platform/ProcessorSpeed.h"

#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The host pane has no border, so its window size and its client size are both 320x200, and
// platform::clientSize can be compared with these numbers directly. The child process runs this
// same executable, so both sides agree on them.
constexpr int hostWidth = 320;
constexpr int hostHeight = 200;
const wchar_t* const windowClass = L"PlatformWin32Test";

// A window class belongs to the process that registers it, so main and runHost each call this
// before their first createWindow. With DefWindowProcW as the procedure, destroying a window posts
// no quit message, and the tests can destroy windows freely between cases.
void registerWindowClass()
{
    WNDCLASSW description{};
    description.lpfnWndProc = DefWindowProcW;
    description.hInstance = GetModuleHandleW(nullptr);
    description.lpszClassName = windowClass;
    RegisterClassW(&description);
}

// The meaning of `parent` depends on the style: with WS_CHILD it is the containing window, with
// WS_POPUP merely the owner. testWindowInside relies on that difference. A class that is not
// registered makes the call return null.
HWND createWindow(DWORD style, int x, int y, int width, int height, HWND parent = nullptr)
{
    return CreateWindowExW(0, windowClass, L"", style | WS_VISIBLE, x, y, width, height, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// The platform calls take windows as plain integers, so a null handle arrives there as 0.
platform::NativeWindow id(HWND window)
{
    return reinterpret_cast<std::uintptr_t>(window);
}

// Empties this thread's queue and returns as soon as nothing is left, unlike the GetMessageW loop
// in runHost, which waits. PeekMessageW also delivers messages sent by other threads, even when no
// posted message is waiting.
void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Child-process mode: a top-level frame with a host pane, the pane's handle on
// standard output, then serve messages until terminated.
int runHost()
{
    registerWindowClass();
    const HWND frame = createWindow(WS_OVERLAPPEDWINDOW, 40, 40, 600, 400);
    const HWND pane = createWindow(WS_CHILD, 10, 10, hostWidth, hostHeight, frame);
    // A window handle means the same in other processes of the session, so its number is enough
    // for the parent to use the pane. The newline ends the number: startHostProcess reads up to
    // it.
    std::printf("%llu\n", static_cast<unsigned long long>(id(pane)));
    // Standard output is a pipe here and therefore buffered. Without the flush the line would stay
    // in this process while the loop below runs, and the parent would wait in ReadFile without
    // end.
    std::fflush(stdout);
    MSG message;
    // The thread that owns the pane has to keep answering messages, because another process
    // adopting a window into it can cause messages to be sent here. GetMessageW gives 0 for
    // WM_QUIT and -1 on an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

// A null `pane` means that some step failed, but the process may be running all the same, so a
// caller looks at `process.hProcess` separately before giving up. The process and thread handles
// are the caller's to close.
struct HostProcess
{
    PROCESS_INFORMATION process{};
    HWND pane = nullptr;
};

// Starts this executable with --host and blocks until it has reported its pane. If the pipe or the
// process cannot be created, or the child ends before printing, `pane` stays null: an empty line
// parses as 0.
HostProcess startHostProcess()
{
    HostProcess host;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return host;
    // The security attributes make both pipe ends inheritable, but the child needs just the write
    // end. The read end is taken out of the inheritance here, before CreateProcessW passes on the
    // inheritable handles.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    // The quotes keep a path with spaces together as one argument, so that --host is still argv[1]
    // in the child. CreateProcessW may write into the command line, which is why it gets a
    // modifiable string.
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\" --host";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    const BOOL started = CreateProcessW(path, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &host.process);
    // This copy of the write end must be closed before reading. The pipe reports its end when the
    // last write handle is gone, so with this one open a child that died without printing would
    // leave ReadFile waiting.
    CloseHandle(writeEnd);
    if (started) {
        std::string line;
        char c = 0;
        DWORD count = 0;
        // Reads byte by byte up to the newline and not to the end of the pipe, since the child
        // keeps its end open while it serves messages. A carriage return written before the
        // newline does no harm: strtoull stops at the first character that is not a digit.
        while (ReadFile(readEnd, &c, 1, &count, nullptr) && count == 1 && c != '\n')
            line += c;
        host.pane =
            reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(line.c_str(), nullptr, 10)));
    }
    CloseHandle(readEnd);
    return host;
}

// Polls until `window` no longer exists, for at most five seconds.
bool vanishes(platform::NativeWindow window)
{
    // The steady clock is not affected by changes to the system time, so the limit stays five
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (platform::windowExists(window)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Sleep(10);
    }
    return true;
}

// The cases share one set of windows and build on each other: the first adopts the child, the
// second measures it in its new place, the third destroys the frame with everything in it, and the
// fourth uses the pane's dead handle.
void testAdoption()
{
    check::beginCase("adopting makes a pop-up a child at the host's top-left corner");
    const HWND frame = createWindow(WS_OVERLAPPEDWINDOW, 100, 100, 600, 400);
    const HWND pane = createWindow(WS_CHILD, 10, 10, hostWidth, hostHeight, frame);
    const HWND child = createWindow(WS_POPUP, 500, 500, 100, 80);
    CHECK(frame && pane && child);
    CHECK(platform::adoptWindow(id(child), id(pane)));
    pumpMessages();
    CHECK(GetParent(child) == pane);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    CHECK((style & WS_CHILD) != 0);
    CHECK((style & WS_POPUP) == 0);
    RECT placed{};
    GetWindowRect(child, &placed);
    // GetWindowRect answers in screen coordinates. Treating the rectangle as two points converts
    // both corners to the pane's client coordinates, where a child at the top-left corner reads
    // 0,0 wherever the frame stands on the screen.
    MapWindowPoints(HWND_DESKTOP, pane, reinterpret_cast<POINT*>(&placed), 2);
    CHECK_EQ(placed.left, 0L);
    CHECK_EQ(placed.top, 0L);

    check::beginCase("client size is the host's client area; adopting does not resize");
    CHECK_EQ(platform::clientSize(id(pane)).width, hostWidth);
    CHECK_EQ(platform::clientSize(id(pane)).height, hostHeight);
    CHECK_EQ(platform::clientSize(id(child)).width, 100);
    CHECK_EQ(platform::clientSize(id(child)).height, 80);

    check::beginCase("destroying the host ends host and adopted window");
    CHECK(platform::windowExists(id(pane)));
    CHECK(platform::windowExists(id(child)));
    // Destroying a window destroys its descendants before the call returns, as all of them belong
    // to this thread. The checks can therefore follow at once, and the adopted child must be gone
    // together with the pane.
    DestroyWindow(frame);
    CHECK(!platform::windowExists(id(pane)));
    CHECK(!platform::windowExists(id(child)));

    check::beginCase("a destroyed host reads as nothing and cannot adopt");
    CHECK_EQ(platform::clientSize(id(pane)).width, 0);
    CHECK_EQ(platform::clientSize(id(pane)).height, 0);
    // A refused adoption must leave the window as it was. For a pop-up created without an owner
    // that means GetParent still gives null.
    const HWND orphan = createWindow(WS_POPUP, 0, 0, 50, 50);
    CHECK(!platform::adoptWindow(id(orphan), id(pane)));
    CHECK(GetParent(orphan) == nullptr);
    DestroyWindow(orphan);
}

// A window's rectangle as "x,y widthxheight", one line to compare and to print.
std::string placed(const platform::WindowRect& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

// Where a window stands on the desktop, frame included: a pop-up at its own place, a
// child at its parent's client area's place plus its own.
void testWindowRect()
{
    check::beginCase("a pop-up window's rectangle on the desktop");
    // A plain pop-up has no border, so its client area starts at its own corner and the children's
    // offsets below add up without any frame width.
    const HWND frame = createWindow(WS_POPUP, 700, 50, 500, 400);
    CHECK_EQ(placed(platform::windowRect(id(frame))), std::string("700,50 500x400"));

    check::beginCase("a child two levels inside: its place added to its parents'");
    const HWND pane = createWindow(WS_CHILD, 30, 20, 300, 200, frame);
    const HWND inner = createWindow(WS_CHILD, 5, 7, 60, 40, pane);
    // The offsets add up along the chain: x is 700 + 30 + 5 = 735 and y is 50 + 20 + 7 = 77. The
    // size is the inner window's own.
    CHECK_EQ(placed(platform::windowRect(id(inner))), std::string("735,77 60x40"));

    check::beginCase("a moved parent moves the window's rectangle");
    // SWP_NOSIZE makes the call ignore the two zeros for width and height. Just the frame moves;
    // the inner window now stands at 100 + 30 + 5 = 135 and 300 + 20 + 7 = 327, though its place
    // in its parent is unchanged.
    SetWindowPos(frame, nullptr, 100, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CHECK_EQ(placed(platform::windowRect(id(inner))), std::string("135,327 60x40"));

    check::beginCase("a frame counts: the window's rectangle holds its client area");
    const HWND framed = createWindow(WS_OVERLAPPEDWINDOW, 200, 100, 400, 300);
    const platform::WindowRect outer = platform::windowRect(id(framed));
    CHECK_EQ(outer.x, 200);
    CHECK_EQ(outer.width, 400);
    // An overlapped window has sizing borders inside its 400 pixels, so its client area must be
    // narrower. A rectangle taken from the client area would fail this check.
    CHECK(platform::clientSize(id(framed)).width < outer.width);

    check::beginCase("a destroyed window has no rectangle");
    DestroyWindow(frame);
    DestroyWindow(framed);
    // The inner window went down with the frame it was nested in, so its handle is dead here
    // without having been destroyed directly.
    CHECK_EQ(platform::windowRect(id(inner)).width, 0);
    CHECK_EQ(platform::windowRect(0).height, 0);
}

void testKilledHost()
{
    check::beginCase("host owned by another process");
    HostProcess host = startHostProcess();
    // A failed CHECK is recorded and also ends the test, since the rest needs a live pane. The
    // child may have started without reporting one, so it is terminated here if there is a process
    // handle.
    if (!CHECK(host.pane != nullptr)) {
        if (host.process.hProcess)
            TerminateProcess(host.process.hProcess, 1);
        return;
    }
    CHECK(platform::windowExists(id(host.pane)));
    CHECK_EQ(platform::clientSize(id(host.pane)).width, hostWidth);
    CHECK_EQ(platform::clientSize(id(host.pane)).height, hostHeight);
    const HWND child = createWindow(WS_POPUP, 0, 0, 64, 48);
    CHECK(platform::adoptWindow(id(child), id(host.pane)));
    // Establishes that the window is inside while the host lives, so that the opposite answer
    // after the host's end shows a change.
    CHECK(platform::windowInside(id(child), id(host.pane)));

    check::beginCase("terminating the host's process ends its window");
    TerminateProcess(host.process.hProcess, 1);
    // TerminateProcess returns before the process has ended. Waiting on its handle covers that
    // part, and vanishes() then allows for a pane that outlasts the process for a moment.
    WaitForSingleObject(host.process.hProcess, 5000);
    CloseHandle(host.process.hProcess);
    CloseHandle(host.process.hThread);
    CHECK(vanishes(id(host.pane)));
    // The system destroys the adopted window through a message to this thread.
    pumpMessages();
    CHECK(!platform::windowInside(id(child), id(host.pane)));
    DestroyWindow(child);
}

// Whether a window is still inside its host, asked the way the preview asks it about its
// own window: by what holds it, not by whether the host's handle names some window.
void testWindowInside()
{
    const HWND frame = createWindow(WS_OVERLAPPEDWINDOW, 100, 100, 600, 400);
    const HWND pane = createWindow(WS_CHILD, 10, 10, hostWidth, hostHeight, frame);
    const HWND child = createWindow(WS_CHILD, 0, 0, 100, 80, pane);
    const HWND inner = createWindow(WS_CHILD, 5, 5, 20, 20, child);
    // A pop-up with an owner: GetParent names the owner, yet it is not inside it.
    const HWND owned = createWindow(WS_POPUP, 0, 0, 50, 50, frame);
    const HWND stranger = createWindow(WS_POPUP, 400, 400, 50, 50);
    const HWND movedOut = createWindow(WS_CHILD, 0, 0, 30, 30, pane);
    // With a null new parent the window moves to the desktop but keeps its WS_CHILD style. The
    // style alone therefore does not tell whether it is still inside the pane, and destroying the
    // frame later does not take it along.
    SetParent(movedOut, nullptr);
    const HWND goneFrame = createWindow(WS_OVERLAPPEDWINDOW, 0, 0, 200, 200);
    const HWND goneChild = createWindow(WS_CHILD, 0, 0, 30, 30, goneFrame);
    DestroyWindow(goneFrame);
    pumpMessages();

    // One question to windowInside with its expected answer. All windows are prepared beforehand
    // and the question changes none of them, so the rows do not depend on their order.
    struct Row
    {
        const char* name;
        HWND window;
        HWND host;
        bool inside;
    };
    const Row rows[] = {
        {"a child is inside its host", child, pane, true},
        {"a child's child is inside the host and the host's frame", inner, frame, true},
        {"a top-level window is inside the desktop window", stranger, GetDesktopWindow(), true},
        {"the host is not inside its child", pane, child, false},
        {"a window is not inside itself", pane, pane, false},
        {"an owned pop-up is not inside its owner", owned, frame, false},
        {"a top-level window is not inside another", stranger, pane, false},
        {"a child moved to the desktop is no longer inside, its host still there", movedOut, pane, false},
        {"a destroyed host's child is inside nothing", goneChild, goneFrame, false},
        {"handle 0", nullptr, pane, false},
        {"host handle 0", child, nullptr, false},
    };
    for (const Row& row : rows) {
        check::beginCase(std::string("window inside: ") + row.name);
        CHECK_EQ(platform::windowInside(id(row.window), id(row.host)), row.inside);
    }
    // This takes the pane, the child, the inner window and the owned pop-up with it, because owned
    // windows are destroyed with their owner. The two windows destroyed next hang on nothing in
    // the frame.
    DestroyWindow(frame);
    DestroyWindow(stranger);
    DestroyWindow(movedOut);
}

void testIdsThatNameNoWindow()
{
    check::beginCase("handle 0 names no window");
    CHECK(!platform::windowExists(0));
    CHECK_EQ(platform::clientSize(0).width, 0);

    check::beginCase("desktop window is the root");
    CHECK(platform::rootWindow() == id(GetDesktopWindow()));
    CHECK(platform::windowExists(platform::rootWindow()));
}

// The tolerance is a share of `expected`, which must not be negative: with 200 and 0.01 the values
// from 198 to 202 pass. An expected 0 is met by exactly 0.
bool within(double actual, double expected, double relative)
{
    return std::fabs(actual - expected) <= relative * expected;
}

void testMemory()
{
    const auto status = platform::memoryStatus();
    PERFORMANCE_INFORMATION performance{};
    performance.cb = sizeof performance;
    // PhysicalTotal counts pages, so it is multiplied by the page size before the comparison. If
    // the call fails the figures are not used and that one comparison is left out.
    const bool havePerformance = GetPerformanceInfo(&performance, sizeof performance) != 0;
    const double page = static_cast<double>(performance.PageSize);

    check::beginCase("physical memory agrees with the performance record");
    CHECK(status.totalPhys > 0);
    CHECK(status.availPhys > 0);
    CHECK(status.availPhys <= status.totalPhys);
    if (havePerformance)
        CHECK(within(static_cast<double>(status.totalPhys),
                     static_cast<double>(performance.PhysicalTotal) * page, 0.01));

    check::beginCase("commit figures are present");
    CHECK(status.totalPageFile > 0);
    CHECK(status.availPageFile <= status.totalPageFile);

    check::beginCase("virtual figures are present");
    CHECK(status.totalVirtual > 0);
    CHECK(status.availVirtual > 0);
    CHECK(status.availVirtual <= status.totalVirtual);
    CHECK_EQ(status.availExtendedVirtual, std::uint64_t{0});

    check::beginCase("installed memory is at least the usable memory");
    const std::uint64_t installed = platform::installedMemoryKiB();
    std::printf("installed memory: %llu KiB, total physical %llu bytes\n",
                static_cast<unsigned long long>(installed),
                static_cast<unsigned long long>(status.totalPhys));
    CHECK(installed > 0);
    // The installed figure is in KiB and the other in bytes, hence the factor 1024. The factor
    // 0.99 lets the installed figure fall short by one per cent.
    CHECK(static_cast<double>(installed) * 1024.0 >= 0.99 * static_cast<double>(status.totalPhys));
}

void testCounters()
{
    check::beginCase("the counter runs at its stated frequency");
    const std::int64_t frequency = platform::performanceFrequency();
    CHECK(frequency > 0);
    bool consistent = false;
    double ratio = 0;
    // A thread may be held up between two readings, so one good measurement out of three is
    // enough. For example, 1000000 counts at a frequency of 10000000 are 0.1 s; against 0.1002 s
    // of wall time the ratio is 0.998 and passes. A frequency of 0 skips the division.
    for (int attempt = 0; attempt < 3 && !consistent && frequency > 0; ++attempt) {
        const auto wall0 = std::chrono::steady_clock::now();
        const std::int64_t counter0 = platform::performanceCounter();
        Sleep(100);
        const std::int64_t counter1 = platform::performanceCounter();
        const auto wall1 = std::chrono::steady_clock::now();
        const double counterSeconds =
            static_cast<double>(counter1 - counter0) / static_cast<double>(frequency);
        ratio = counterSeconds / std::chrono::duration<double>(wall1 - wall0).count();
        consistent = ratio > 0.97 && ratio < 1.03;
    }
    if (!CHECK(consistent))
        std::printf("counter/steady clock ratio %.4f\n", ratio);

    check::beginCase("the cycle counter advances");
    const std::uint64_t cycles0 = platform::cycleCounter();
    Sleep(1);
    CHECK(platform::cycleCounter() > cycles0);

    check::beginCase("measured speed is a positive whole number of megahertz");
    const double speed = platform::measureProcessorSpeedGHz();
    std::printf("measured processor speed: %.3f GHz\n", speed);
    CHECK(speed > 0);
    // A whole number of megahertz becomes a whole number when the GHz value is multiplied by 1000:
    // 3.192 gives 3192. The small tolerance is for values like this that have no exact binary
    // form.
    CHECK(std::fabs(speed * 1000 - std::round(speed * 1000)) < 1e-6);
}

void testProcessorBrand()
{
    check::beginCase("processor brand is present");
    const std::string brand = platform::processorBrand();
    std::printf("processor brand: \"%s\"\n", brand.c_str());
    CHECK(!brand.empty());
    CHECK(brand.size() <= 48);
    // A std::string can hold zero bytes, so padding after a short brand would go unseen in the
    // printed text. It must have been cut off already.
    CHECK(brand.find('\0') == std::string::npos);
}

} // namespace

// Viewable as the preview asks it: hidden or minimised windows above count too.
void testWindowViewable()
{
    const HWND frame = createWindow(WS_OVERLAPPEDWINDOW, 0, 0, 200, 150);
    const HWND pane = createWindow(WS_CHILD, 0, 0, 100, 80, frame);
    const HWND inner = createWindow(WS_CHILD, 0, 0, 50, 40, pane);
    check::beginCase("viewable: every window shown");
    CHECK(platform::windowViewable(id(inner)));
    check::beginCase("viewable: the window's parent hidden");
    // Hiding the pane leaves the inner window's own visible style set, so the right answer can
    // come only from looking at the windows above it.
    ShowWindow(pane, SW_HIDE);
    CHECK(!platform::windowViewable(id(inner)));
    // Shows the pane again without activating it. The next case needs every window shown, or its
    // answer would come from the hidden pane and not from the minimised frame.
    ShowWindow(pane, SW_SHOWNA);
    check::beginCase("viewable: the top-level minimised");
    // A minimised window still carries the visible style, so this is a different state from the
    // hidden one above and has to be recognised separately.
    ShowWindow(frame, SW_MINIMIZE);
    CHECK(!platform::windowViewable(id(inner)));
    check::beginCase("viewable: restored");
    ShowWindow(frame, SW_RESTORE);
    CHECK(platform::windowViewable(id(inner)));
    DestroyWindow(frame);
    check::beginCase("viewable: a destroyed window is not");
    CHECK(!platform::windowViewable(id(inner)));
}

// The console display state as the system sends it: WM_POWERBROADCAST with
// PBT_POWERSETTINGCHANGE and a POWERBROADCAST_SETTING, posted to a window and read
// back from the message queue as the toolkit hands it on.
void testDisplayPowerMessages()
{
    using platform::DisplayPower;
    // Stands in for POWERBROADCAST_SETTING, whose data is declared as a single byte at the end.
    // Here the data is a whole DWORD, at offset 16 + 4 = 20, after the GUID and the length; the
    // assertion below holds the two layouts together.
    struct Setting
    {
        GUID guid;
        DWORD length;
        DWORD state;
    };
    static_assert(offsetof(POWERBROADCAST_SETTING, Data) == offsetof(Setting, state),
                  "the setting's data follows its length");
    struct Row
    {
        const char* name;
        UINT message;
        WPARAM event;
        GUID guid;
        DWORD length;
        DWORD state;
        DisplayPower power;
    };
    const GUID otherSetting = GUID_ACDC_POWER_SOURCE;
    // The last four rows each change one part of a valid message and keep state 0. In a valid
    // message 0 means Off, so an answer of Unknown there shows that the changed part was noticed.
    const Row rows[] = {
        {"display off", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, GUID_CONSOLE_DISPLAY_STATE, 4, 0,
         DisplayPower::Off},
        {"display on", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, GUID_CONSOLE_DISPLAY_STATE, 4, 1,
         DisplayPower::On},
        {"display dimmed", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, GUID_CONSOLE_DISPLAY_STATE, 4, 2,
         DisplayPower::Dimmed},
        {"a state the system does not define", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
         GUID_CONSOLE_DISPLAY_STATE, 4, 3, DisplayPower::Unknown},
        {"another power setting", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, otherSetting, 4, 0,
         DisplayPower::Unknown},
        {"data too short for a state", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, GUID_CONSOLE_DISPLAY_STATE,
         2, 0, DisplayPower::Unknown},
        {"another power event", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, GUID_CONSOLE_DISPLAY_STATE, 4, 0,
         DisplayPower::Unknown},
        {"another message", WM_USER, PBT_POWERSETTINGCHANGE, GUID_CONSOLE_DISPLAY_STATE, 4, 0,
         DisplayPower::Unknown},
    };
    const HWND window = createWindow(WS_OVERLAPPEDWINDOW, 0, 0, 100, 80);
    for (const Row& row : rows) {
        check::beginCase(std::string("display power: ") + row.name);
        const Setting setting{row.guid, row.length, row.state};
        CHECK(platform::displayPowerFromBroadcast(row.message, row.event, &setting) == row.power);
        // The queue carries just the pointer, not the data behind it. `setting` must therefore
        // live until the message has been read back and evaluated, which happens within the same
        // pass of the loop.
        PostMessageW(window, row.message, row.event, reinterpret_cast<LPARAM>(&setting));
        MSG message{};
        // The filter on this window and this one message number leaves other queued messages
        // alone, such as those caused by creating the window. The message is evaluated directly
        // and not dispatched.
        CHECK(PeekMessageW(&message, window, row.message, row.message, PM_REMOVE));
        CHECK(platform::displayPowerFromMessage(&message) == row.power);
    }
    check::beginCase("display power: no message");
    CHECK(platform::displayPowerFromMessage(nullptr) == DisplayPower::Unknown);
    CHECK(platform::displayPowerFromBroadcast(WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, nullptr) ==
          DisplayPower::Unknown);
    DestroyWindow(window);
}

int main(int argc, char** argv)
{
    // Must come before everything else: the child started by startHostProcess is this same
    // program, and without the early return it would run the tests and start children of its own.
    if (argc > 1 && std::strcmp(argv[1], "--host") == 0)
        return runHost();

    registerWindowClass();
    testAdoption();
    testWindowRect();
    testKilledHost();
    testWindowInside();
    testIdsThatNameNoWindow();
    testWindowViewable();
    testDisplayPowerMessages();
    testMemory();
    testCounters();
    testProcessorBrand();
    return check::summary();
}
