// The termination requests in a child process of each case's own: what the event loop's
// descriptor shows, which signal the process dies of when it ends in order, and that the
// watchdog ends a process whose loop never comes back, by the request's own signal.

#include "Check.h"

#include "platform/Signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// What the child does once the request has shown on the descriptor.
enum class After
{
    EndsInOrder, // its loop ends and it ends by the request, as main() does
    StaysBusy,   // a frame that never ends: only the watchdog can end it
};

struct Row
{
    const char* name;
    bool hangUpIgnoredAtStart;
    std::vector<int> sent;
    int graceMsecs;
    After after;
    // The signal the child dies of; 0: it returns normally, having seen no request.
    int diesOf;
};

// Exit codes of a child that found something wrong.
constexpr int noDescriptor = 90;
constexpr int requestedWithoutByte = 91;
constexpr int byteWithoutRequest = 92;
constexpr int outlivedItsEnd = 93;
// Long enough that a row expecting the watchdog would fail the bound below with it.
constexpr int longGrace = 60000;
// How long the child waits for the request to show, and the parent for the child.
constexpr int showMsecs = 1000;
constexpr int childLimitMsecs = 15000;

[[noreturn]] void child(const Row& row)
{
    if (row.hangUpIgnoredAtStart)
        signal(SIGHUP, SIG_IGN);
    const int descriptor = platform::watchTerminationRequest(row.graceMsecs);
    if (descriptor < 0)
        _exit(noDescriptor);
    for (const int signal : row.sent)
        kill(getpid(), signal);
    pollfd request{descriptor, POLLIN, 0};
    if (poll(&request, 1, showMsecs) <= 0)
        _exit(platform::terminationRequested() ? requestedWithoutByte : 0);
    if (!platform::terminationRequested())
        _exit(byteWithoutRequest);
    if (row.after == After::StaysBusy) {
        for (volatile unsigned spin = 0;; spin = spin + 1) {
        }
    }
    platform::endByTerminationRequest();
    _exit(outlivedItsEnd);
}

// The child's wait status; kills it past the limit and says so.
bool waitFor(pid_t pid, int* status)
{
    for (int waited = 0; waited < childLimitMsecs; waited += 10) {
        if (waitpid(pid, status, WNOHANG) == pid)
            return true;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, status, 0);
    return false;
}

} // namespace

int main()
{
    const Row rows[] = {
        {"SIGTERM, the loop ends: dies of SIGTERM", false, {SIGTERM}, longGrace, After::EndsInOrder, SIGTERM},
        {"SIGHUP, the loop ends: dies of SIGHUP", false, {SIGHUP}, longGrace, After::EndsInOrder, SIGHUP},
        {"SIGTERM, the loop held up: the watchdog ends it by SIGTERM",
         false,
         {SIGTERM},
         100,
         After::StaysBusy,
         SIGTERM},
        {"SIGHUP, the loop held up: the watchdog ends it by SIGHUP",
         false,
         {SIGHUP},
         100,
         After::StaysBusy,
         SIGHUP},
        {"asked twice: the second request ends it at once",
         false,
         {SIGTERM, SIGTERM},
         longGrace,
         After::StaysBusy,
         SIGTERM},
        {"a hang-up, then SIGTERM: ends by the first",
         false,
         {SIGHUP, SIGTERM},
         100,
         After::StaysBusy,
         SIGHUP},
        {"SIGTERM, then a hang-up: ends in order by the first",
         false,
         {SIGTERM, SIGHUP},
         longGrace,
         After::EndsInOrder,
         SIGTERM},
        {"a hang-up ignored at start (nohup) stays ignored", true, {SIGHUP}, 100, After::StaysBusy, 0},
        {"a hang-up ignored at start: SIGTERM is still taken",
         true,
         {SIGTERM},
         longGrace,
         After::EndsInOrder,
         SIGTERM},
    };
    for (const Row& row : rows) {
        check::beginCase(row.name);
        const pid_t pid = fork();
        if (pid == 0)
            child(row);
        if (!CHECK(pid > 0))
            continue;
        int status = 0;
        if (!CHECK(waitFor(pid, &status)))
            continue;
        if (row.diesOf == 0) {
            CHECK(WIFEXITED(status));
            CHECK_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
        } else {
            CHECK_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status), row.diesOf);
        }
    }
    return check::summary();
}
