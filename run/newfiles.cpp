#include "run/newfiles.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace {

// A signal handler may neither allocate nor lock: the paths are copied into
// fixed places, each claimed and released through an atomic state.
struct Place {
    enum : int { free, filling, noted };
    std::atomic<int> state{free};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);

// A run writes a report and its export; the window may export as well.
Place places[16];

}  // namespace

int notenewfile(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int mark = 0; mark < static_cast<int>(std::size(places)); ++mark) {
        Place& p = places[mark];
        int expected = Place::free;
        if (!p.state.compare_exchange_strong(expected, Place::filling)) continue;
        std::memcpy(p.path, path.c_str(), path.size() + 1);
        p.state.store(Place::noted);
        return mark;
    }
    return -1;
}

void forgetnewfile(int mark) {
    if (mark >= 0) places[mark].state.store(Place::free);
}

void removenewfiles() {
    for (Place& p : places)
        if (p.state.load() == Place::noted) ::unlink(p.path);
}
