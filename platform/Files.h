#pragma once

// Files written into folders that others may share: the shader log. Nothing is followed
// or waited on that someone else could have put in the file's place.

#include <string>

namespace platform {

enum class FileWrite
{
    Written,    // the file holds exactly the bytes given
    NotRegular, // a link, folder, device, FIFO or socket is in the way; it is left alone
    NoAccess,   // this user may not create or write the file there
    Failed,     // anything else: a missing folder, a full disk
};

// Replaces the content of the regular file at `path` (UTF-8), creating it when missing.
// The path's last component is opened as it is: a symbolic link (a reparse point on
// Windows) is refused rather than followed, and a FIFO is refused without waiting for
// a reader.
FileWrite writeRegularFile(const std::string& path, const std::string& bytes);

// The per-user folder for state that outlives a run, such as logs, in UTF-8; empty when
// the system names none. POSIX: $XDG_STATE_HOME, else ~/.local/state. Windows: the
// local application data folder.
std::string userStateFolder();

// The POSIX rule on the two environment values (either may be null): an absolute
// XDG_STATE_HOME wins, a relative one is ignored as the base directory rules say.
// Plain text logic, built on every platform.
std::string stateFolderFrom(const char* xdgStateHome, const char* home);

} // namespace platform
