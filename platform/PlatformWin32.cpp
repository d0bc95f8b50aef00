// Windows backend: the user-interface and kernel calls themselves.

#include "platform/Platform.h"

#include <windows.h>

#include <cstring>

namespace platform {

namespace {

HWND toHandle(NativeWindow window)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

} // namespace

std::string displayProblem()
{
    return {};
}

bool answersInfoSwitches()
{
    return false;
}

bool adoptWindow(NativeWindow child, NativeWindow parent)
{
    const HWND window = toHandle(child);
    const HWND host = toHandle(parent);
    if (!IsWindow(window) || !IsWindow(host))
        return false;
    // A window that becomes the child of another must carry the child style
    // rather than the pop-up style, so that it is clipped to and moves with its host.
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
    // The previous parent comes back on success; it may itself be null, so the
    // error code decides.
    SetLastError(ERROR_SUCCESS);
    if (!SetParent(window, host) && GetLastError() != ERROR_SUCCESS)
        return false;
    return SetWindowPos(window, nullptr, 0, 0, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED) != 0;
}

WindowSize clientSize(NativeWindow window)
{
    RECT rect{};
    if (!GetClientRect(toHandle(window), &rect))
        return {};
    return {rect.right - rect.left, rect.bottom - rect.top};
}

WindowRect windowRect(NativeWindow window)
{
    RECT rect{};
    if (!GetWindowRect(toHandle(window), &rect))
        return {};
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

bool windowExists(NativeWindow window)
{
    return IsWindow(toHandle(window)) != 0;
}

bool windowInside(NativeWindow window, NativeWindow host)
{
    const HWND inner = toHandle(window);
    const HWND outer = toHandle(host);
    if (!inner || !outer || !IsWindow(inner))
        return false;
    // GA_PARENT, unlike GetParent, never answers with an owner; above a top-level
    // window it gives the desktop window, then null.
    for (HWND parent = GetAncestor(inner, GA_PARENT); parent; parent = GetAncestor(parent, GA_PARENT)) {
        if (parent == outer)
            return true;
    }
    return false;
}

NativeWindow rootWindow()
{
    return reinterpret_cast<std::uintptr_t>(GetDesktopWindow());
}

bool windowViewable(NativeWindow window)
{
    const HWND handle = toHandle(window);
    // A minimised window keeps its visible style; the minimised one is the top-level.
    return IsWindowVisible(handle) && !IsIconic(GetAncestor(handle, GA_ROOT));
}

DisplayPower displayPower()
{
    return DisplayPower::Unknown;
}

bool watchDisplayPower(NativeWindow window)
{
    // The registration lives as long as the window, which is the process's.
    return RegisterPowerSettingNotification(toHandle(window), &GUID_CONSOLE_DISPLAY_STATE,
                                            DEVICE_NOTIFY_WINDOW_HANDLE) != nullptr;
}

DisplayPower displayPowerFromBroadcast(unsigned message, std::uintptr_t wParam, const void* setting)
{
    if (message != WM_POWERBROADCAST || wParam != PBT_POWERSETTINGCHANGE || !setting)
        return DisplayPower::Unknown;
    const auto* broadcast = static_cast<const POWERBROADCAST_SETTING*>(setting);
    if (broadcast->PowerSetting != GUID_CONSOLE_DISPLAY_STATE || broadcast->DataLength < sizeof(DWORD))
        return DisplayPower::Unknown;
    DWORD state = 0;
    std::memcpy(&state, broadcast->Data, sizeof state);
    switch (state) {
    case 0:
        return DisplayPower::Off;
    case 1:
        return DisplayPower::On;
    case 2:
        return DisplayPower::Dimmed;
    default:
        return DisplayPower::Unknown;
    }
}

DisplayPower displayPowerFromMessage(const void* nativeMessage)
{
    if (!nativeMessage)
        return DisplayPower::Unknown;
    const MSG* message = static_cast<const MSG*>(nativeMessage);
    return displayPowerFromBroadcast(message->message, message->wParam,
                                     reinterpret_cast<const void*>(message->lParam));
}

std::uint64_t installedMemoryKiB()
{
    ULONGLONG kib = 0;
    GetPhysicallyInstalledSystemMemory(&kib);
    return kib;
}

MemoryStatus memoryStatus()
{
    static_assert(sizeof(MEMORYSTATUSEX) == 64, "the memory record is 64 bytes");
    MEMORYSTATUSEX record{};
    record.dwLength = 64;
    GlobalMemoryStatusEx(&record);

    MemoryStatus status;
    status.totalPhys = record.ullTotalPhys;
    status.availPhys = record.ullAvailPhys;
    status.totalPageFile = record.ullTotalPageFile;
    status.availPageFile = record.ullAvailPageFile;
    status.totalVirtual = record.ullTotalVirtual;
    status.availVirtual = record.ullAvailVirtual;
    status.availExtendedVirtual = record.ullAvailExtendedVirtual;
    return status;
}

std::int64_t performanceCounter()
{
    LARGE_INTEGER value{};
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}

std::int64_t performanceFrequency()
{
    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
}

} // namespace platform
