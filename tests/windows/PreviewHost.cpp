// A preview host as the display settings would be one: a window of its own whose
// handle goes to the screensaver as "/p HANDLE". It checks through the window
// manager's own calls what the screensaver does with that window, and prints one
// PASS or FAIL line per check; the exit code is the number of failures.
//
//   PreviewHost live SCR [HOLD_MS]     host window, child at the client size, drawn,
//                                      prompt exit once the host window is destroyed;
//                                      the host stays HOLD_MS after "READY" (screenshots)
//   PreviewHost dead SCR               a handle whose window is already gone
//   PreviewHost zero SCR               the handle 0

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr COLORREF hostBackground = RGB(255, 0, 255);
constexpr int hostClientWidth = 320;
constexpr int hostClientHeight = 240;
constexpr DWORD childWaitMsecs = 30000;
constexpr DWORD drawWaitMsecs = 30000;
// The bound on ending after the host goes; a prompt exit takes well under a second.
constexpr DWORD exitBoundMsecs = 3000;

int failures = 0;

void check(bool passed, const std::string& what)
{
    std::printf("%s %s\n", passed ? "PASS" : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!passed)
        ++failures;
}

// Messages other processes' calls wait for (the re-parenting among them) are
// answered while waiting, up to `msecs` or until `done` says so.
template <typename Done> bool pumpUntil(DWORD msecs, Done done)
{
    const ULONGLONG end = GetTickCount64() + msecs;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 50)),
                                  QS_ALLINPUT);
    }
}

struct Started
{
    PROCESS_INFORMATION info{};
    bool ok = false;
};

Started startSaver(const std::string& saver, const std::string& arguments)
{
    std::string commandLine = "\"" + saver + "\" " + arguments;
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    Started started;
    started.ok = CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                &startup, &started.info) != 0;
    return started;
}

// Waits for the process while answering messages; the time taken in ms, or -1.
long long waitForExit(const Started& started, DWORD msecs)
{
    const ULONGLONG start = GetTickCount64();
    const bool ended =
        pumpUntil(msecs, [&] { return WaitForSingleObject(started.info.hProcess, 0) == WAIT_OBJECT_0; });
    return ended ? static_cast<long long>(GetTickCount64() - start) : -1;
}

DWORD exitCodeOf(const Started& started)
{
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(started.info.hProcess, &code);
    return code;
}

void finish(Started& started)
{
    if (WaitForSingleObject(started.info.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(started.info.hProcess, 99);
    CloseHandle(started.info.hThread);
    CloseHandle(started.info.hProcess);
}

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND createHost()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = hostProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = CreateSolidBrush(hostBackground);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"VorlanPreviewHost";
    RegisterClassW(&windowClass);
    RECT frame{0, 0, hostClientWidth, hostClientHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowW(L"VorlanPreviewHost", L"Preview host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40,
                         frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

std::string decimal(HWND window)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

BOOL CALLBACK collectChild(HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

std::vector<HWND> childrenOf(HWND host)
{
    std::vector<HWND> children;
    EnumChildWindows(host, collectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

// The direct children of `host` that belong to process `processId`.
std::vector<HWND> directChildrenOf(HWND host, DWORD processId)
{
    std::vector<HWND> found;
    for (HWND child : childrenOf(host)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(child, &owner);
        if (GetParent(child) == host && owner == processId)
            found.push_back(child);
    }
    return found;
}

// The host's client area as the screen shows it, one COLORREF-like 0xRRGGBB a pixel.
std::vector<std::uint32_t> grabClient(HWND host, int width, int height)
{
    POINT origin{0, 0};
    ClientToScreen(host, &origin);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + width * height);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    for (auto& pixel : pixels)
        pixel &= 0xffffffu;
    return pixels;
}

struct PixelCounts
{
    std::size_t background = 0;
    std::size_t black = 0;
    std::size_t total = 0;
};

PixelCounts countPixels(const std::vector<std::uint32_t>& pixels)
{
    // The DIB holds blue in the low byte: magenta reads the same either way round.
    const std::uint32_t magenta = 0xff00ffu;
    PixelCounts counts;
    counts.total = pixels.size();
    for (std::uint32_t pixel : pixels) {
        counts.background += pixel == magenta;
        counts.black += pixel == 0;
    }
    return counts;
}

// Drawn: hardly any of the host's own background left and not all black.
bool looksDrawn(const PixelCounts& counts)
{
    return counts.total > 0 && counts.background * 20 < counts.total && counts.black * 10 < counts.total * 9;
}

int runLive(const std::string& saver, DWORD holdMsecs)
{
    HWND host = createHost();
    check(host != nullptr, "host window created");
    if (!host)
        return failures;
    ShowWindow(host, SW_SHOWNORMAL);
    UpdateWindow(host);
    pumpUntil(300, [] { return false; });

    RECT client{};
    GetClientRect(host, &client);
    std::printf("host %s client %ldx%ld\n", decimal(host).c_str(), client.right, client.bottom);

    Started started = startSaver(saver, "/p " + decimal(host));
    check(started.ok, "saver started with /p " + decimal(host));
    if (!started.ok)
        return failures;

    std::vector<HWND> children;
    const bool appeared = pumpUntil(childWaitMsecs, [&] {
        children = directChildrenOf(host, started.info.dwProcessId);
        return !children.empty();
    });
    check(appeared && children.size() == 1,
          "one child window of the saver in the host (" + std::to_string(children.size()) + ")");
    if (appeared) {
        HWND child = children.front();
        // The child is adopted before it is shown, sized and placed: give those a moment.
        RECT placed{};
        pumpUntil(10000, [&] {
            GetWindowRect(child, &placed);
            MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&placed), 2);
            return placed.left == 0 && placed.top == 0 && placed.right == client.right &&
                   placed.bottom == client.bottom && IsWindowVisible(child);
        });
        std::printf("child rect in host client: %ld,%ld %ldx%ld\n", placed.left, placed.top,
                    placed.right - placed.left, placed.bottom - placed.top);
        check(placed.left == 0 && placed.top == 0, "child at 0,0 of the host's client area");
        check(placed.right - placed.left == client.right && placed.bottom - placed.top == client.bottom,
              "child at the host's client size");
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        check((style & WS_CHILD) && !(style & WS_POPUP),
              "child carries the child style, not the pop-up style");
        check(IsWindowVisible(child) != 0, "child visible");

        PixelCounts counts;
        const bool drawn = pumpUntil(drawWaitMsecs, [&] {
            counts = countPixels(grabClient(host, client.right, client.bottom));
            return looksDrawn(counts);
        });
        std::printf("host area: %zu pixels, %zu of the host background, %zu black\n", counts.total,
                    counts.background, counts.black);
        check(drawn, "effect drawn in the host area");
    }

    // Time to be seen; the script may take a screenshot now.
    std::printf("READY\n");
    std::fflush(stdout);
    pumpUntil(holdMsecs, [] { return false; });

    check(WaitForSingleObject(started.info.hProcess, 0) == WAIT_TIMEOUT,
          "saver still running while the host lives");
    DestroyWindow(host);
    const long long msecs = waitForExit(started, exitBoundMsecs);
    std::printf("saver ended %lld ms after the host window was destroyed\n", msecs);
    check(msecs >= 0, "saver ends within " + std::to_string(exitBoundMsecs) + " ms of the host going");
    check(msecs >= 0 && exitCodeOf(started) == 0,
          "exit code 0 (" + std::to_string(exitCodeOf(started)) + ")");
    finish(started);
    return failures;
}

int runGone(const std::string& saver, HWND handle, const std::string& what)
{
    Started started = startSaver(saver, "/p " + decimal(handle));
    check(started.ok, "saver started with /p " + decimal(handle) + " (" + what + ")");
    if (!started.ok)
        return failures;
    const long long msecs = waitForExit(started, exitBoundMsecs);
    std::printf("saver with %s ended after %lld ms\n", what.c_str(), msecs);
    check(msecs >= 0, what + ": saver ends at once");
    check(msecs >= 0 && exitCodeOf(started) == 0,
          what + ": exit code 0 (" + std::to_string(exitCodeOf(started)) + ")");
    finish(started);
    return failures;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: PreviewHost live|dead|zero SCR\n");
        return 100;
    }
    const std::string mode = argv[1];
    const std::string saver = argv[2];
    if (mode == "live")
        return runLive(saver, argc > 3 ? static_cast<DWORD>(std::stoul(argv[3])) : 1000);
    if (mode == "dead") {
        HWND host = createHost();
        DestroyWindow(host);
        return runGone(saver, host, "a destroyed window's handle");
    }
    if (mode == "zero")
        return runGone(saver, nullptr, "handle 0");
    std::fprintf(stderr, "PreviewHost: unknown mode %s\n", mode.c_str());
    return 100;
}
