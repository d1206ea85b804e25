#pragma once
// SIGINT, SIGTERM and SIGHUP (a terminal closed, a session ended) heard on the
// window's thread, where the window can stop a run and close, so that the
// run's new files are removed before the program ends.
#include <QObject>
#include <functional>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT

public:
    // `stop` is called on this object's thread with the signal caught. One
    // at a time in a process; a second signal ends the program at once, the
    // run's new files removed first. Signals ignored at start (nohup) stay ignored.
    explicit StopSignals(std::function<void(int signal)> stop, QObject* parent = nullptr);
    ~StopSignals() override;

    // The signal caught, 0 when none was.
    int caught() const { return caught_; }

private:
    std::function<void(int)> stop_;
    QSocketNotifier* notifier_;
    int caught_ = 0;
};
