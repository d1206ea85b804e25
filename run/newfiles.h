#pragma once
// The new files of this process not yet in place (a report, an export being
// written under a hidden name), so that a signal ending the program at once
// can remove them first.
#include <string>

// Notes the new file at path; returns its mark, or -1 when too many are noted
// at once (it is then left behind by such a signal).
int notenewfile(const std::string& path);

// The file of that mark took its name or was removed; -1 is no mark.
void forgetnewfile(int mark);

// Removes every file noted. Safe in a signal handler.
void removenewfiles();
