#include "run/catchsignals.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "run/newfiles.h"

namespace {

void (*firsthandler)(int) = nullptr;
std::atomic<bool> heard{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onstop(int signal) {
    if (heard.exchange(true)) {
        // The user insists: no waiting for the run to wind down.
        removenewfiles();
        endbysignal(signal);
    }
    const int saved = errno;
    firsthandler(signal);
    errno = saved;
}

}  // namespace

void catchstopsignals(void (*handler)(int)) {
    firsthandler = handler;
    heard = false;
    for (int signal : stopsignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onstop;
        sigemptyset(&action.sa_mask);
        // Not deferred: the second signal, raised again in its own handler, ends the program there.
        action.sa_flags = SA_RESTART | SA_NODEFER;
        ::sigaction(signal, &action, nullptr);
    }
}

void releasestopsignals() {
    for (int signal : stopsignals) {
        struct sigaction now {};
        if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == onstop) std::signal(signal, SIG_DFL);
    }
    heard = false;
}

void endbysignal(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}
