#include "shell/reporttext.h"

#include <QFile>

#include "textio/errors.h"

QString reporttext(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) throw FileError(path, "cannot be read: " + file.errorString().toStdString());
    // One read and one decode: reports can run to tens of megabytes.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, "cannot be read: " + file.errorString().toStdString());
    return QString::fromUtf8(bytes);
}
