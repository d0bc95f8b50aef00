// Tells the saver's window that the display went off or on, as the system tells a
// window that registered for the console display state: WM_POWERBROADCAST with
// PBT_POWERSETTINGCHANGE and a POWERBROADCAST_SETTING in the receiver's own memory.
// Wine sends no such notification of its own.
//
//   DisplayState TITLE STATE      STATE 0 off, 1 on, 2 dimmed; the window found by title
//
// Exit code 0 once the message was delivered, 1 otherwise.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 1;
    const HWND window = FindWindowW(nullptr, argv[1]);
    if (!window) {
        std::printf("no window of that title\n");
        return 1;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    const HANDLE target = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process);
    if (!target)
        return 1;
    struct
    {
        GUID setting;
        DWORD length;
        DWORD state;
    } broadcast{GUID_CONSOLE_DISPLAY_STATE, sizeof(DWORD), DWORD(std::wcstoul(argv[2], nullptr, 10))};
    void* remote =
        VirtualAllocEx(target, nullptr, sizeof broadcast, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote || !WriteProcessMemory(target, remote, &broadcast, sizeof broadcast, nullptr))
        return 1;
    DWORD_PTR answer = 0;
    const bool sent = SendMessageTimeoutW(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                                          reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 5000, &answer) != 0;
    // The memory stays: the receiver reads it while handling the message, and this
    // process ends at once.
    CloseHandle(target);
    return sent ? 0 : 1;
}
