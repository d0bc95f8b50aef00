// The termination request through a self-pipe: the signal handler only writes a byte,
// everything else happens in the event loop that reads the other end.

#include "platform/Signals.h"

#ifndef _WIN32

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace platform {

namespace {

int s_writeEnd = -1;

void onTerminationRequest(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds an unread request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = write(s_writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

int watchTerminationRequest()
{
    static int readEnd = -1;
    if (readEnd >= 0)
        return readEnd;
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0)
        return -1;
    for (const int end : ends) {
        fcntl(end, F_SETFD, FD_CLOEXEC);
        fcntl(end, F_SETFL, O_NONBLOCK);
    }
    s_writeEnd = ends[1];
    struct sigaction action
    {};
    action.sa_handler = &onTerminationRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGTERM, &action, nullptr) != 0) {
        close(ends[0]);
        close(ends[1]);
        s_writeEnd = -1;
        return -1;
    }
    readEnd = ends[0];
    return readEnd;
}

} // namespace platform

#else

namespace platform {

// Windows ends a screensaver through its windows, not through signals.
int watchTerminationRequest()
{
    return -1;
}

} // namespace platform

#endif
