#pragma once
// The program's mark, drawn from its SVG at the sizes desktops show.
#include <QIcon>

QIcon appicon();
