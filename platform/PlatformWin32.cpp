// Windows backend: the user-interface and kernel calls themselves.

#include "platform/Platform.h"

#include <windows.h>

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
