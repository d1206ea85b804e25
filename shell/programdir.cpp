#include "shell/programdir.h"

#include <filesystem>

std::string programdir(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        exe = fs::absolute(fs::path(argv0 ? argv0 : ""), ec);
        if (ec) exe = fs::path(argv0 ? argv0 : "");
    }
    std::string dir = exe.parent_path().string();
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir.push_back('/');
    return dir;
}
