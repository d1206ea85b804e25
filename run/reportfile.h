#pragma once
// A file the program writes (a report, an export), as a stream buffer over a
// file descriptor. The bytes go to a new file beside it, which takes the
// file's name only once every byte is written: a run that fails leaves any
// earlier file of that name as it was, and a symbolic link of that name is
// replaced, never written through. A failed write raises a FileError naming
// the path and the system's reason, which a std::ofstream loses: errno is
// long overwritten when the stream's state is next looked at.
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "textio/errors.h"

class ReportFile : public std::streambuf {
public:
    // Creates a new file beside path, read and writable as the process's
    // umask allows any new file to be; path itself is not touched yet.
    explicit ReportFile(std::string path);
    // Without a successful close, removes the new file: path keeps what it held.
    ~ReportFile() override;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    bool isopen() const { return fd_ >= 0; }
    // Writes what is buffered, waits for the disk, puts the new file in place
    // of path and syncs the folder; false when any of it failed, and then the
    // new file is gone.
    bool close();
    // The FileError of the first failure (creating, writing, replacing).
    FileError failure() const;

protected:
    // Both raise failure() when the bytes cannot be written.
    int overflow(int c) override;
    int sync() override;

private:
    bool flush();
    void discard();
    // The new file took its name or is gone.
    void forget();
    void syncfolder() const;

    std::string path_;
    std::string temppath_;  // the new file until it takes path_'s name
    int mark_ = -1;         // temppath_ as noted for a signal to remove (run/newfiles.h)
    int fd_ = -1;
    enum class Stage { creating, writing, placing };
    Stage stage_ = Stage::creating;  // where the first failure happened
    int error_ = 0;                  // errno of the first failure, 0 when none
    std::vector<char> buffer_;
};

// A ReportFile with its stream. The stream passes a failed write's FileError
// on to whoever is writing.
class OutputFile {
public:
    // Starts the file that is to replace any of that name; raises a FileError
    // when it cannot be created.
    explicit OutputFile(std::string path);
    std::ostream& stream() { return stream_; }
    const std::string& path() const { return path_; }
    // Writes what is buffered and puts the file in place; raises the FileError
    // of a failed write.
    void close();

private:
    std::string path_;
    ReportFile file_;
    std::ostream stream_;
};
