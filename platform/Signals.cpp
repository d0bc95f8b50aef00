// The termination request through self-pipes: the signal handler only writes a byte,
// everything else happens in the event loop that reads one pipe and in the watchdog
// thread that reads the other.

#include "platform/Signals.h"

#ifndef _WIN32

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace platform {

namespace {

int s_eventLoopEnd = -1;
int s_watchdogEnd = -1;
// Set by the handler, read by the other threads; lock-free, so the handler may set it.
std::atomic<bool> s_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

void signalBoth(int)
{
    const int savedErrno = errno;
    s_requested = true;
    const char byte = 1;
    // A full pipe already holds an unread request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t toEventLoop = write(s_eventLoopEnd, &byte, 1);
    [[maybe_unused]] const ssize_t toWatchdog = write(s_watchdogEnd, &byte, 1);
    errno = savedErrno;
}

bool makePipe(int ends[2])
{
    if (pipe(ends) != 0)
        return false;
    for (int i = 0; i < 2; ++i)
        fcntl(ends[i], F_SETFD, FD_CLOEXEC);
    // The handler must never block on a full pipe.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    return true;
}

// Waits for the first request, gives the event loop its grace time, then ends the
// process by the request if it is still there.
void watch(int readEnd, int graceMsecs)
{
    pollfd request{readEnd, POLLIN, 0};
    while (poll(&request, 1, -1) < 0 && errno == EINTR) {
    }
    // The thread blocks the signal, so nothing but the deadline ends this wait early.
    usleep(static_cast<useconds_t>(graceMsecs) * 1000);
    endByTerminationRequest();
}

} // namespace

int watchTerminationRequest(int graceMsecs)
{
    static int readEnd = -1;
    if (readEnd >= 0)
        return readEnd;
    int eventLoop[2] = {-1, -1};
    int watchdog[2] = {-1, -1};
    if (!makePipe(eventLoop))
        return -1;
    if (!makePipe(watchdog)) {
        close(eventLoop[0]);
        close(eventLoop[1]);
        return -1;
    }
    fcntl(eventLoop[0], F_SETFL, O_NONBLOCK);
    s_eventLoopEnd = eventLoop[1];
    s_watchdogEnd = watchdog[1];

    // The watchdog blocks the signal, so the handler runs on one of the other threads
    // and the thread is not interrupted in its wait.
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &termination, &previous);
    std::thread(&watch, watchdog[0], graceMsecs).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    struct sigaction action
    {};
    action.sa_handler = &signalBoth;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGTERM, &action, nullptr) != 0)
        return -1;
    readEnd = eventLoop[0];
    return readEnd;
}

bool terminationRequested()
{
    return s_requested;
}

void endByTerminationRequest()
{
    if (!terminationRequested())
        return;
    struct sigaction action
    {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    // To the process, not to this thread: the watchdog thread blocks the signal.
    kill(getpid(), SIGTERM);
    // Delivered to some thread that does not block it; the process ends meanwhile.
    for (;;)
        pause();
}

} // namespace platform

#else

namespace platform {

// Windows ends a screensaver through its windows, not through signals.
int watchTerminationRequest(int)
{
    return -1;
}

bool terminationRequested()
{
    return false;
}

void endByTerminationRequest() {}

} // namespace platform

#endif
