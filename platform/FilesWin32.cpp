/*
 * Replaces a file's content through the wide-character Windows calls, converting paths from UTF-8
 * and the state folder back to it. The file type is checked by path before opening and again
 * through the handle, and only then is the content cut and rewritten. Once the file is open, every
 * outcome passes through the one CloseHandle call.
 */
#include "platform/Files.h"

#include <windows.h>

namespace platform {

namespace {

std::wstring toWide(const std::string& text)
{
    // The conversion call rejects a zero length, so empty text is answered here.
    if (text.empty())
        return {};
    // The first call only measures. The length is passed explicitly, so the count includes no
    // terminator and the string has exactly that size.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], size);
    return wide;
}

std::string toUtf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), &text[0], size, nullptr, nullptr);
    return text;
}

constexpr DWORD notRegularAttributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

bool writeAll(HANDLE file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a 32-bit count, so large content goes in pieces of at most 1 GiB: 2.5
        // GiB is written as 1, 1 and 0.5.
        const DWORD chunk = DWORD(bytes.size() - done > 0x40000000u ? 0x40000000u : bytes.size() - done);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

FileWrite writeRegularFile(const std::string& path, const std::string& bytes)
{
    const std::wstring widePath = toWide(path);
    // Checked before the open because OPEN_ALWAYS creates a missing file; a path with no
    // attributes yet is simply let through.
    const DWORD existing = GetFileAttributesW(widePath.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & notRegularAttributes) != 0)
        return FileWrite::NotRegular;
    // The reparse point itself is opened, never its target; nothing is truncated before
    // the type is known.
    const HANDLE file = CreateFileW(widePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Saved at once, since the attribute query below can overwrite the thread's last error.
        const DWORD error = GetLastError();
        // A folder cannot be opened for writing and reads as access denied.
        const DWORD attributes = GetFileAttributesW(widePath.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & notRegularAttributes) != 0)
            return FileWrite::NotRegular;
        if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT || error == ERROR_SHARING_VIOLATION)
            return FileWrite::NoAccess;
        return FileWrite::Failed;
    }
    FileWrite result = FileWrite::Written;
    BY_HANDLE_FILE_INFORMATION information{};
    // Asked of the handle, so the answer holds for the file actually opened, even if the path was
    // replaced after the first check.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes & notRegularAttributes) != 0)
        result = FileWrite::NotRegular;
    // The read-only attribute holds for every user, even where the file system's own
    // permissions would let this one write.
    else if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        result = FileWrite::NoAccess;
    else if (!SetEndOfFile(file) || !writeAll(file, bytes))
        result = FileWrite::Failed;
    if (!CloseHandle(file) && result == FileWrite::Written)
        result = FileWrite::Failed;
    return result;
}

std::string userStateFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD size = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH + 1);
    // On success the size leaves out the terminator; when the buffer is too small it is the size
    // needed, which exceeds MAX_PATH. Both that case and an unset variable give an empty folder.
    if (size == 0 || size > MAX_PATH)
        return {};
    return toUtf8(std::wstring(buffer, size));
}

} // namespace platform
