// Preloaded into the batch command by the durability tests: writes each
// fsync and rename to the file named by QUORVEX_SYNC_LOG, in the order the
// program makes them, and makes fsync of a regular file fail with EIO when
// QUORVEX_SYNC_FAIL is set, as a failing disk would.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void logline(const std::string& line) {
    const char* path = std::getenv("QUORVEX_SYNC_LOG");
    if (!path) return;
    // Appended with a call of its own, so that no buffer of this library
    // reorders the lines or is lost at exit.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(fd, text.data(), text.size());
    ::close(fd);
}

std::string pathof(int fd) {
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : "?";
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    struct stat st;
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (!folder && std::getenv("QUORVEX_SYNC_FAIL")) {
        logline("fsync-failed " + pathof(fd));
        errno = EIO;
        return -1;
    }
    logline((folder ? "fsync-folder " : "fsync ") + pathof(fd));
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    logline(std::string("rename ") + from + " " + to);
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}
