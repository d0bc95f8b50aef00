#pragma once

// The one door to the operating system. Everything that is not Qt goes through
// here; the interface is plain C++ so it builds and tests without Qt.
// A figure that cannot be obtained reads as zero or empty text; nothing here prints.

#include <cstdint>
#include <string>

namespace platform {

// A native window: an HWND on Windows, an X11 window id on Linux.
using NativeWindow = std::uint64_t;

struct WindowSize
{
    int width = 0;
    int height = 0;
};

// Empty when the toolkit will find a display to draw on (a Wayland compositor that
// answers, an X11 display); otherwise one line saying what is missing. Asked before the
// toolkit starts: its plugins abort without one.
std::string displayProblem();

// True where the command line follows the Unix custom too, so that --help and
// --version print and end (Linux); on Windows every argument is a screensaver switch.
bool answersInfoSwitches();

// A window's place and size on the desktop, in native pixels.
struct WindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Makes `child` a child window of `parent`, placed at the parent's top-left corner.
bool adoptWindow(NativeWindow child, NativeWindow parent);
// Client area of `window`; {0, 0} when it cannot be read.
WindowSize clientSize(NativeWindow window);
// The whole of `window` in the desktop's (the root window's) coordinates; all zero when
// it cannot be read.
WindowRect windowRect(NativeWindow window);
// True while `window` names an existing window. Never ends the process on a stale id.
bool windowExists(NativeWindow window);
// True while `window` exists and lies inside `host`: its parent, or a parent's parent.
// Window ids are reused: an id naming some window is not the same as the host still
// being there, but a window of our own can only be inside the host while it is.
bool windowInside(NativeWindow window, NativeWindow host);
// The desktop's root window (the screen a screensaver may draw into).
NativeWindow rootWindow();
// True while `window` and every window above it are shown: none unmapped or
// minimised. False when it cannot be read.
bool windowViewable(NativeWindow window);

// What the display's power is known to be. Dimmed still shows a picture; Unknown
// (nothing to ask, nothing heard yet) counts as on.
enum class DisplayPower
{
    Unknown,
    On,
    Dimmed,
    Off,
};
// The display's power as read now: on X11 from the DPMS extension, Unknown where the
// server has none. Windows tells it by message instead (displayPowerFromMessage).
DisplayPower displayPower();
// X11 only: the power that the DPMS extension's replies give, DPMSCapable's answer
// and DPMSInfo's power level and state. A disabled DPMS leaves the monitor on.
DisplayPower displayPowerFromDpms(bool capable, unsigned powerLevel, bool enabled);
// Asks the system to send `window` the console display state as it changes (Windows);
// false where that is not done, and nothing changes then.
bool watchDisplayPower(NativeWindow window);
// The display power that a native window message announces (a Windows MSG); Unknown
// for any other message, and everywhere on X11.
DisplayPower displayPowerFromMessage(const void* nativeMessage);
// Windows only: the same from the message's parts, WM_POWERBROADCAST with PBT_POWERSETTINGCHANGE
// and a POWERBROADCAST_SETTING for the console display state at `setting`.
DisplayPower displayPowerFromBroadcast(unsigned message, std::uintptr_t wParam, const void* setting);

// Installed memory in KiB.
std::uint64_t installedMemoryKiB();

// The seven figures of the memory status record, all in bytes.
struct MemoryStatus
{
    std::uint64_t totalPhys = 0;
    std::uint64_t availPhys = 0;
    std::uint64_t totalPageFile = 0;
    std::uint64_t availPageFile = 0;
    std::uint64_t totalVirtual = 0;
    std::uint64_t availVirtual = 0;
    std::uint64_t availExtendedVirtual = 0;
};
MemoryStatus memoryStatus();

// High-resolution counter and its ticks per second.
std::int64_t performanceCounter();
std::int64_t performanceFrequency();
// The processor's cycle counter (time-stamp counter); 0 where there is none.
std::uint64_t cycleCounter();
// The processor brand text as the processor reports it (up to 48 bytes, cut at the
// first zero byte, untrimmed); empty where there is none.
std::string processorBrand();

} // namespace platform
