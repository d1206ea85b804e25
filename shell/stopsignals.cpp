#include "shell/stopsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

#include "run/catchsignals.h"

namespace {

// The handler only writes the signal's number down a pipe: nothing else is
// safe in it. The window's thread reads it there.
int pipeends[2] = {-1, -1};

extern "C" void heard(int signal) {
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeends[1], &number, 1);
}

}  // namespace

StopSignals::StopSignals(std::function<void(int)> stop, QObject* parent) : QObject(parent), stop_(std::move(stop)) {
    if (::pipe2(pipeends, O_CLOEXEC | O_NONBLOCK) != 0) pipeends[0] = pipeends[1] = -1;
    notifier_ = new QSocketNotifier(pipeends[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char number = 0;
        if (::read(pipeends[0], &number, 1) != 1 || caught_) return;
        caught_ = number;
        stop_(caught_);
    });
    if (pipeends[1] < 0) return;
    catchstopsignals(heard);
}

StopSignals::~StopSignals() {
    releasestopsignals();
    delete notifier_;
    for (int& end : pipeends) {
        if (end >= 0) ::close(end);
        end = -1;
    }
}
