#pragma once
// The signals that ask a run to stop, caught alike by the batch command and
// the window: Ctrl+C, kill, and the terminal closing.
#include <csignal>

inline constexpr int stopsignals[] = {SIGINT, SIGTERM, SIGHUP};

// Sends each stop signal to `handler`, except one ignored when the program
// started (nohup, a background job), which stays ignored. The handler is
// reset as it runs, so that a second signal ends the program at once.
void catchstopsignals(void (*handler)(int));

// Ends the program by `signal`, as the shell expects of one it stopped (exit
// status 128 + signal).
[[noreturn]] void endbysignal(int signal);
