#pragma once
// A report file as a stream buffer over a file descriptor. It remembers the
// system's reason for the first failed write or close, which a std::ofstream
// loses: errno is long overwritten when the stream's state is next looked at.
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "textio/errors.h"

class ReportFile : public std::streambuf {
public:
    // Creates path, or empties the file of that name.
    explicit ReportFile(const std::string& path);
    // Writes what is buffered and closes.
    ~ReportFile() override;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    bool isopen() const { return fd_ >= 0; }
    // Writes what is buffered and closes; false when a write or the close failed.
    bool close();
    // The errno of the first failure (opening, writing, closing), 0 when none.
    int error() const { return error_; }

protected:
    int overflow(int c) override;
    int sync() override;

private:
    bool flush();

    int fd_ = -1;
    int error_ = 0;
    std::vector<char> buffer_;
};

// A file the program writes (a report, an export), with the failures of
// creating and writing it raised as FileError naming the path and the reason.
class OutputFile {
public:
    // Creates the file, replacing one of that name.
    explicit OutputFile(std::string path);
    std::ostream& stream() { return stream_; }
    const std::string& path() const { return path_; }
    // Writes what is buffered and closes.
    void close();
    // The FileError for a write that failed: the system's reason when the file
    // knows it.
    FileError writefailure() const;

private:
    std::string path_;
    ReportFile file_;
    std::ostream stream_;
};
