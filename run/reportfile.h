#pragma once
// A report file as a stream buffer over a file descriptor. It remembers the
// system's reason for the first failed write or close, which a std::ofstream
// loses: errno is long overwritten when the stream's state is next looked at.
#include <streambuf>
#include <string>
#include <vector>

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
