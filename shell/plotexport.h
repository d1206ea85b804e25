#pragma once
// A chart saved as a picture, in the format its file name's extension names:
// PNG, SVG or PDF, the last two with their text as text. At the size it has
// on the screen (a PNG at least 1200 pixels wide), or at a journal's column
// width, laid out there with its type at the size it prints at.
#include <QString>
#include <QStringList>

class QChart;

inline constexpr int pngwidth = 1200;
inline constexpr double singlecolumn = 85;   // mm
inline constexpr double doublecolumn = 175;  // mm
inline constexpr int journaldpi = 600;       // a PNG at a journal's width

// The Save plot dialog's filters: each format at the screen's size, then at
// each journal width ("PDF, single column 85 mm (*.pdf)").
QStringList plotfilters();
// The width in mm a filter of plotfilters() names; 0 for the screen's size.
double filterwidth(const QString& filter);

// At `widthmm` wide when it is above 0, else as on the screen. Raises a
// FileError naming the path and the reason when the file cannot be written.
void saveplot(QChart* chart, const QString& path, double widthmm = 0);
