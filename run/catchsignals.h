#pragma once
// The signals that ask a run to stop, caught alike by the batch command and
// the window: Ctrl+C, kill, and the terminal closing.
#include <csignal>

inline constexpr int stopsignals[] = {SIGINT, SIGTERM, SIGHUP};

// Sends the first stop signal to `handler`, except one ignored when the
// program started (nohup, a background job), which stays ignored. A second
// stop signal, of any of them, ends the program at once by that signal,
// having removed the new files not yet in place (run/newfiles.h).
void catchstopsignals(void (*handler)(int));

// Gives the stop signals caught back their default action, and forgets any
// caught so far.
void releasestopsignals();

// Ends the program by `signal`, as the shell expects of one it stopped (exit
// status 128 + signal). Safe in a signal handler.
[[noreturn]] void endbysignal(int signal);
