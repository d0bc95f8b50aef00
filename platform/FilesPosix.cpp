/*
 * Replaces a file's content by opening it untruncated, checking its type through the descriptor,
 * and only then emptying and filling it. Open failures are translated from errno; once the open
 * succeeds, control always reaches the close. The state folder is the shared rule applied to the
 * process environment.
 */
#include "platform/Files.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

FileWrite openFailure(int error)
{
    switch (error) {
    case ELOOP:  // a symbolic link, not followed
    case ENXIO:  // a FIFO nobody reads, not waited on
    case EISDIR: // a folder
        return FileWrite::NotRegular;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileWrite::NoAccess;
    default:
        return FileWrite::Failed;
    }
}

bool writeAll(int descriptor, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A zero return counts as failure, so the loop cannot spin without progress; a short write
        // just advances the offset.
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

FileWrite writeRegularFile(const std::string& path, const std::string& bytes)
{
    // No O_TRUNC here: the type is checked before anything is changed.
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return openFailure(errno);
    struct stat status
    {};
    FileWrite result = FileWrite::Written;
    // A FIFO that already has a reader opens without error, so it is this check that refuses it.
    if (::fstat(descriptor, &status) != 0)
        result = FileWrite::Failed;
    else if (!S_ISREG(status.st_mode))
        result = FileWrite::NotRegular;
    else if (::ftruncate(descriptor, 0) != 0 || !writeAll(descriptor, bytes))
        result = FileWrite::Failed;
    // Closing may report a delayed write error; an earlier failure keeps its own result.
    if (::close(descriptor) != 0 && result == FileWrite::Written)
        result = FileWrite::Failed;
    return result;
}

std::string userStateFolder()
{
    return stateFolderFrom(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

} // namespace platform
