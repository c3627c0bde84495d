#include "cli/interrupt.h"

#include "shell/temporaryfiles.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace wv::cli {

namespace {

int WakeFds[2] = {-1, -1};
pid_t Owner = 0;

// Only the self-pipe here: the files are removed on the watcher thread,
// where taking a lock is safe.
extern "C" void onInterrupt(int signal)
{
    // A forked helper (the spreadsheet reader) ends as it would by default.
    if (::getpid() != Owner) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const int saved = errno;
    const unsigned char code = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(WakeFds[1], &code, 1);
    errno = saved;
}

void watch()
{
    unsigned char signal = 0;
    while (::read(WakeFds[0], &signal, 1) != 1) {
        if (errno != EINTR)
            return;
    }
    removeTemporaryFilesForInterruption();
    // Ended by the signal itself, not an exit: a calling shell script stops
    // too (a shell takes a plain exit as a signal the program handled).
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace

void handleInterruptions()
{
    if (::pipe2(WakeFds, O_CLOEXEC) != 0)
        return;
    Owner = ::getpid();
    std::thread(watch).detach();
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace wv::cli
