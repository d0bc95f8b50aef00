// Linux backend: windows through our own Xlib connection, memory from the
// kernel's accounting, time from the monotonic clock.

#include "platform/Platform.h"

#include "platform/MemoryDevice.h"
#include "platform/Wayland.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <string>

namespace platform {

namespace {

// Opened on first use and kept for the life of the process. Separate from the
// toolkit's connection so that nothing here depends on it. Null without a
// display; the attempt is made once.
Display* display()
{
    static Display* const connection = XOpenDisplay(nullptr);
    return connection;
}

// Catches the protocol errors of the requests made while it lives, instead of
// Xlib's default handler, which prints and exits. The error handler is global
// to Xlib, so the caller's one is put back afterwards.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display) : m_display(display)
    {
        s_errorCode = Success;
        m_previous = XSetErrorHandler(&ErrorTrap::record);
    }
    ~ErrorTrap() { XSetErrorHandler(m_previous); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the server to answer everything sent so far.
    bool failed()
    {
        XSync(m_display, False);
        return s_errorCode != Success;
    }

private:
    static int record(Display*, XErrorEvent* event)
    {
        s_errorCode = event->error_code;
        return 0;
    }

    static inline int s_errorCode = Success;
    Display* m_display;
    XErrorHandler m_previous = nullptr;
};

// X window ids are 32-bit on the wire; anything wider cannot name a window.
bool isWindowId(NativeWindow window)
{
    return window != 0 && window <= std::numeric_limits<std::uint32_t>::max();
}

bool windowAttributes(NativeWindow window, XWindowAttributes& attributes)
{
    Display* connection = display();
    if (!connection || !isWindowId(window))
        return false;
    ErrorTrap trap(connection);
    const Status status = XGetWindowAttributes(connection, static_cast<Window>(window), &attributes);
    return !trap.failed() && status != 0;
}

// The numeric "Name: value kB" lines of a /proc file, values in KiB.
std::map<std::string, std::uint64_t> readKiBFields(const char* path)
{
    std::map<std::string, std::uint64_t> fields;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const char* text = line.c_str() + colon + 1;
        char* end = nullptr;
        const unsigned long long value = std::strtoull(text, &end, 10);
        if (end != text)
            fields[line.substr(0, colon)] = value;
    }
    return fields;
}

std::uint64_t field(const std::map<std::string, std::uint64_t>& fields, const char* name)
{
    const auto it = fields.find(name);
    return it == fields.end() ? 0 : it->second;
}

// Size of the user part of the address space.
std::uint64_t userAddressSpace()
{
#if defined(__x86_64__) && !defined(__ILP32__)
    return std::uint64_t{1} << 47;
#elif defined(__aarch64__)
    return std::uint64_t{1} << 48;
#else
    return 0;
#endif
}

} // namespace

bool answersInfoSwitches()
{
    return true;
}

std::string displayProblem()
{
    // Another of the toolkit's platforms (offscreen, wayland) finds its own way.
    const char* const toolkitPlatform = std::getenv("QT_QPA_PLATFORM");
    const bool xcbChosen = toolkitPlatform && std::string(toolkitPlatform).compare(0, 3, "xcb") == 0;
    if (toolkitPlatform && *toolkitPlatform && !xcbChosen)
        return {};
    // A Wayland session is a display too, unless the user asked for X11 alone.
    const char* const waylandName = std::getenv("WAYLAND_DISPLAY");
    const bool wayland = waylandName && *waylandName && !xcbChosen;
    if (wayland && (!asksWayland() || waylandCompositor().reached))
        return {};
    if (display())
        return {};
    if (wayland)
        return std::string("cannot reach the Wayland compositor ") + waylandName;
    const char* const name = std::getenv("DISPLAY");
    if (!name || !*name)
        return waylandName && *waylandName ? "no display to draw on: QT_QPA_PLATFORM asks for X11 and DISPLAY is not set"
                                           : "no display to draw on: neither WAYLAND_DISPLAY nor DISPLAY is set";
    return std::string("cannot open the display ") + name;
}

bool adoptWindow(NativeWindow child, NativeWindow parent)
{
    Display* connection = display();
    if (!connection || !isWindowId(child) || !isWindowId(parent))
        return false;
    ErrorTrap trap(connection);
    XReparentWindow(connection, static_cast<Window>(child), static_cast<Window>(parent), 0, 0);
    return !trap.failed();
}

WindowSize clientSize(NativeWindow window)
{
    XWindowAttributes attributes{};
    if (!windowAttributes(window, attributes))
        return {};
    return {attributes.width, attributes.height};
}

WindowRect windowRect(NativeWindow window)
{
    XWindowAttributes attributes{};
    if (!windowAttributes(window, attributes))
        return {};
    Display* connection = display();
    ErrorTrap trap(connection);
    int x = 0;
    int y = 0;
    Window child = 0;
    const Bool translated =
        XTranslateCoordinates(connection, static_cast<Window>(window), attributes.root, 0, 0, &x, &y, &child);
    if (trap.failed() || !translated)
        return {};
    return {x, y, attributes.width, attributes.height};
}

bool windowExists(NativeWindow window)
{
    XWindowAttributes attributes{};
    return windowAttributes(window, attributes);
}

bool windowInside(NativeWindow window, NativeWindow host)
{
    Display* connection = display();
    if (!connection || !isWindowId(window) || !isWindowId(host))
        return false;
    ErrorTrap trap(connection);
    // Window trees are shallow; the bound only guards against a tree changing under us.
    constexpr int deepest = 64;
    Window current = static_cast<Window>(window);
    for (int depth = 0; depth < deepest; ++depth) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        const Status status = XQueryTree(connection, current, &root, &parent, &children, &count);
        if (children)
            XFree(children);
        if (trap.failed() || status == 0 || parent == 0)
            return false;
        if (parent == static_cast<Window>(host))
            return true;
        if (parent == root)
            return false;
        current = parent;
    }
    return false;
}

NativeWindow rootWindow()
{
    Display* connection = display();
    return connection ? DefaultRootWindow(connection) : 0;
}

bool windowViewable(NativeWindow window)
{
    // The server folds the ancestors in: a mapped window under an unmapped one is
    // IsUnviewable.
    XWindowAttributes attributes{};
    return windowAttributes(window, attributes) && attributes.map_state == IsViewable;
}

DisplayPower displayPowerFromDpms(bool capable, unsigned powerLevel, bool enabled)
{
    if (!capable)
        return DisplayPower::Unknown;
    if (!enabled)
        return DisplayPower::On;
    switch (powerLevel) {
    case DPMSModeOn:
        return DisplayPower::On;
    case DPMSModeStandby:
    case DPMSModeSuspend:
    case DPMSModeOff:
        return DisplayPower::Off;
    default:
        return DisplayPower::Unknown;
    }
}

DisplayPower displayPower()
{
    Display* connection = display();
    if (!connection)
        return DisplayPower::Unknown;
    // Asked once: a server has the extension or not for its whole life.
    static const bool present = [connection] {
        int event = 0;
        int error = 0;
        return DPMSQueryExtension(connection, &event, &error) != 0;
    }();
    if (!present)
        return DisplayPower::Unknown;
    ErrorTrap trap(connection);
    const bool capable = DPMSCapable(connection) != 0;
    CARD16 level = DPMSModeOn;
    BOOL enabled = False;
    const bool read = capable && DPMSInfo(connection, &level, &enabled) != 0;
    if (trap.failed())
        return DisplayPower::Unknown;
    return displayPowerFromDpms(capable && read, level, enabled != 0);
}

bool watchDisplayPower(NativeWindow)
{
    return false;
}

DisplayPower displayPowerFromMessage(const void*)
{
    return DisplayPower::Unknown;
}

std::uint64_t installedMemoryKiB()
{
    // The firmware's records are often readable by root only.
    const std::uint64_t firmware = memoryModulesKiB("/sys/firmware/dmi/entries");
    if (firmware != 0)
        return firmware;
    return field(readKiBFields("/proc/meminfo"), "MemTotal");
}

// How the Windows memory record maps onto Linux:
//   totalPhys / availPhys          MemTotal / MemAvailable (memory usable without swapping)
//   totalPageFile / availPageFile  commit-limit view: physical plus swap,
//                                  MemTotal + SwapTotal / MemAvailable + SwapFree
//   totalVirtual                   this process's address-space limit (RLIMIT_AS),
//                                  or the user address space when unlimited
//   availVirtual                   that limit minus this process's VmSize
//   availExtendedVirtual           always 0, as on Windows
// sysinfo() stands in when /proc/meminfo cannot be read.
MemoryStatus memoryStatus()
{
    constexpr std::uint64_t kib = 1024;
    MemoryStatus status;

    const auto meminfo = readKiBFields("/proc/meminfo");
    std::uint64_t totalSwap = 0;
    std::uint64_t freeSwap = 0;
    if (meminfo.count("MemTotal") != 0) {
        status.totalPhys = field(meminfo, "MemTotal") * kib;
        status.availPhys = (meminfo.count("MemAvailable") != 0 ? field(meminfo, "MemAvailable")
                                                               : field(meminfo, "MemFree")) *
                           kib;
        totalSwap = field(meminfo, "SwapTotal") * kib;
        freeSwap = field(meminfo, "SwapFree") * kib;
    } else {
        struct sysinfo info
        {};
        if (sysinfo(&info) == 0) {
            const std::uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
            status.totalPhys = std::uint64_t{info.totalram} * unit;
            status.availPhys = (std::uint64_t{info.freeram} + info.bufferram) * unit;
            totalSwap = std::uint64_t{info.totalswap} * unit;
            freeSwap = std::uint64_t{info.freeswap} * unit;
        }
    }
    status.totalPageFile = status.totalPhys + totalSwap;
    status.availPageFile = status.availPhys + freeSwap;

    struct rlimit limit
    {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        status.totalVirtual = limit.rlim_cur;
    else
        status.totalVirtual = userAddressSpace();
    const std::uint64_t used = field(readKiBFields("/proc/self/status"), "VmSize") * kib;
    status.availVirtual = status.totalVirtual > used ? status.totalVirtual - used : 0;
    status.availExtendedVirtual = 0;
    return status;
}

std::int64_t performanceCounter()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

std::int64_t performanceFrequency()
{
    return 1000000000;
}

} // namespace platform
