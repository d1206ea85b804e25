#pragma once
// Composition files for the window tests, and reading back what a run wrote.
#include <QByteArray>
#include <QString>

// Two records in the composition layout, ending in "*".
extern const QByteArray goodcomposition;

// Writes `content` to `path`, creating the folders on the way; false when
// that fails.
bool writefile(const QString& path, const QByteArray& content);

// The bytes of a file, or a null array when it cannot be read.
QByteArray filebytes(const QString& path);
