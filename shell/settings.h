#pragma once
// Where the window keeps what it remembers between sessions: the recent
// files, the last folder, what the plot shows.
#include <QSettings>

inline QSettings windowsettings() { return QSettings("Quorvex", "Quorvex"); }
