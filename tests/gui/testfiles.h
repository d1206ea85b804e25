#pragma once
// Composition files for the window tests, and reading back what a run wrote.
#include <QByteArray>
#include <QString>

// Two records in the composition layout, ending in "*".
extern const QByteArray goodcomposition;
// The same records under a names line with a "sio2" and a "FeOT" column, which
// the run reads with warnings.
extern const QByteArray warningcomposition;
// A record at zero pressure (no CCO buffer) and a record of zeros (no finite log fO2).
extern const QByteArray nonfinitecomposition;

// Writes `content` to `path`, creating the folders on the way; false when
// that fails.
bool writefile(const QString& path, const QByteArray& content);

// The bytes of a file, or a null array when it cannot be read.
QByteArray filebytes(const QString& path);
