// The termination requests through a self-pipe and a timer: the signal handler only
// writes a byte for the event loop and arms the watchdog, a timer that sends the same
// signal again once the request's default action is back in place.

#include "platform/Signals.h"

#ifndef _WIN32

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

struct Request
{
    int signal;
    timer_t watchdog;
};

Request s_requests[] = {{SIGTERM, {}}, {SIGHUP, {}}};
int s_writeEnd = -1;
itimerspec s_grace{};
// The signal of the first request, 0 before; lock-free, so the handler may set it.
std::atomic<int> s_first{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

void setDefaultAction(int signal)
{
    struct sigaction action
    {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// Only calls that POSIX allows in a signal handler.
void onRequest(int signal)
{
    int none = 0;
    if (!s_first.compare_exchange_strong(none, signal))
        return;
    const int savedErrno = errno;
    setDefaultAction(signal);
    for (const Request& request : s_requests) {
        if (request.signal == signal)
            timer_settime(request.watchdog, 0, &s_grace, nullptr);
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(s_writeEnd, &byte, 1);
    errno = savedErrno;
}

// True where the process was started with `signal` ignored.
bool ignoredAtStart(int signal)
{
    struct sigaction current
    {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

int watchTerminationRequest(int graceMsecs)
{
    static int readEnd = -1;
    if (readEnd >= 0)
        return readEnd;
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0)
        return -1;
    for (const int end : ends)
        fcntl(end, F_SETFD, FD_CLOEXEC);
    // Neither the handler nor the event loop may block on the pipe.
    for (const int end : ends)
        fcntl(end, F_SETFL, O_NONBLOCK);
    s_writeEnd = ends[1];
    s_grace.it_value.tv_sec = graceMsecs / 1000;
    s_grace.it_value.tv_nsec = long(graceMsecs % 1000) * 1000000L;

    bool caught = false;
    for (Request& request : s_requests) {
        if (request.signal == SIGHUP && ignoredAtStart(SIGHUP))
            continue;
        sigevent expiry{};
        expiry.sigev_notify = SIGEV_SIGNAL;
        expiry.sigev_signo = request.signal;
        if (timer_create(CLOCK_MONOTONIC, &expiry, &request.watchdog) != 0)
            continue;
        struct sigaction action
        {};
        action.sa_handler = &onRequest;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        caught = sigaction(request.signal, &action, nullptr) == 0 || caught;
    }
    if (!caught) {
        close(ends[0]);
        close(ends[1]);
        return -1;
    }
    readEnd = ends[0];
    return readEnd;
}

bool terminationRequested()
{
    return s_first != 0;
}

void endByTerminationRequest()
{
    const int signal = s_first;
    if (signal == 0)
        return;
    setDefaultAction(signal);
    // To the process: any thread that does not block the signal takes it.
    kill(getpid(), signal);
    // The process ends meanwhile.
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
