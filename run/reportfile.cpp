#include "run/reportfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "run/newfiles.h"

namespace {

constexpr std::size_t buffersize = 64 * 1024;

// A name for the new file in path's folder: hidden, after the file it will
// become (cut, so that a long name leaves room), with eight random letters.
std::string newfilename(const std::string& path) {
    static std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()));
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path.substr(0, start) + "." + path.substr(start, 100) + ".";
    for (int i = 0; i < 8; ++i) name += letters[random() % (sizeof letters - 1)];
    return name;
}

}  // namespace

ReportFile::ReportFile(std::string path) : path_(std::move(path)), buffer_(buffersize) {
    struct stat st;
    if (::lstat(path_.c_str(), &st) == 0) {
        // Found now rather than after the whole run: a folder of that name, and
        // a file the user may not write (a link is replaced whatever it leads to).
        if (S_ISDIR(st.st_mode)) {
            error_ = EISDIR;
            return;
        }
        if (S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) {
            error_ = errno;
            return;
        }
    } else if (errno == ENAMETOOLONG) {
        // The new file's name is cut to fit, so only putting it in place would fail.
        error_ = errno;
        return;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temppath_ = newfilename(path_);
        // O_EXCL opens no file planted under that name; mode 0666 leaves the
        // rest to the umask, as for any file the user creates.
        fd_ = ::open(temppath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error_ = errno;
        temppath_.clear();
        return;
    }
    mark_ = notenewfile(temppath_);
    stage_ = Stage::writing;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

ReportFile::~ReportFile() {
    if (fd_ >= 0) discard();
}

void ReportFile::discard() {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temppath_.c_str());
    forget();
    setp(nullptr, nullptr);
}

void ReportFile::forget() {
    forgetnewfile(mark_);
    mark_ = -1;
    temppath_.clear();
}

FileError ReportFile::failure() const {
    const std::string reason = std::strerror(error_);
    switch (stage_) {
        case Stage::creating: return FileError(path_, "cannot be created: " + reason);
        case Stage::placing: return FileError(path_, "cannot be replaced: " + reason);
        case Stage::writing: break;
    }
    return FileError(path_, error_ ? "could not be written: " + reason : "could not be written (is the disk full?)");
}

bool ReportFile::flush() {
    const char* p = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    while (left > 0 && error_ == 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return error_ == 0;
}

int ReportFile::overflow(int c) {
    if (fd_ < 0 || !flush()) throw failure();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int ReportFile::sync() {
    if (fd_ < 0 || !flush()) throw failure();
    return 0;
}

bool ReportFile::close() {
    if (fd_ < 0) return error_ == 0;
    flush();
    // On the disk before it takes the name: after a crash the name holds the
    // earlier file or the whole new one. Late write errors (a full disk on a
    // network file system) show here too.
    if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
    if (::close(fd_) != 0 && error_ == 0 && errno != EINTR) error_ = errno;
    fd_ = -1;
    setp(nullptr, nullptr);
    if (error_ == 0 && ::rename(temppath_.c_str(), path_.c_str()) != 0) {
        error_ = errno;
        stage_ = Stage::placing;
    }
    if (error_ != 0)
        ::unlink(temppath_.c_str());
    else
        syncfolder();
    forget();
    return error_ == 0;
}

// The new name is an entry of the folder, on the disk only once the folder
// is. The file is in place whatever happens here, and some file systems
// cannot sync a folder at all: nothing of this is a failure of the run.
void ReportFile::syncfolder() const {
    const std::size_t slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)), file_(path_), stream_(&file_) {
    if (!file_.isopen()) throw file_.failure();
    // A write that fails raises the file's own FileError through the stream.
    stream_.exceptions(std::ios::badbit);
}

void OutputFile::close() {
    if (!file_.close()) throw file_.failure();
}
