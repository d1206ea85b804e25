#pragma once
// A dark palette, as a dark desktop theme gives one: for the window tests and
// the screenshots.
#include <QPalette>

QPalette darkpalette();
