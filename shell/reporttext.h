#pragma once
#include <QString>
#include <string>

// The whole text of a report file, decoded as UTF-8. Raises a FileError when
// the file cannot be read.
QString reporttext(const std::string& path);
