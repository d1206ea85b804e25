// quorvex-turn-proof: the turn check held to the scan it stands for. For every
// record of the composition files given ('-' for standard input), the turns
// curveturns finds from the record's table against those of log fO2 at all
// 1,000 ratios. A record that differs is printed with both, its values as a
// composition file gives them; then a tally, with the thread time of the check
// and of the scan. Exit status 1 when any record differs, 2 on unreadable input.
//
//   bench/generate_mixed_melts.py 100000 5 | build/bench/quorvex-turn-proof -
#include <tbb/parallel_for.h>

#include <array>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "model/diagnostics.h"
#include "model/evaluate.h"
#include "model/turncheck.h"
#include "run/recordreader.h"
#include "textio/errors.h"

namespace {

using namespace quorvex;

// Seconds of this thread's processor time: the load of other programs does not count.
double threadseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The shortest text that reads back as the same double.
std::string exact(double v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

bool same(const std::vector<Turn>& a, const std::vector<Turn>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].ratio != b[i].ratio || a[i].falling != b[i].falling) return false;
    return true;
}

struct Tally {
    long records = 0, turning = 0, differing = 0;
    double check = 0, scan = 0;  // thread seconds
};

struct Judged {
    std::vector<Turn> checked, scanned;
    double check = 0, scan = 0;
};

Judged judge(const RecordValues& v) {
    const Melt melt = meltof(v);
    std::array<Result, tablerows> table;
    for (std::size_t i = 0; i < tablerows; ++i) table[i] = evaluate(melt, tableratios[i]);
    Judged j;
    double t = threadseconds();
    j.checked = curveturns(melt, table);
    j.check = threadseconds() - t;
    t = threadseconds();
    j.scanned = turns(turnratios(), logfo2curve(melt, turnratios()));
    j.scan = threadseconds() - t;
    return j;
}

void report(const RecordValues& v, const Judged& j) {
    std::string line = exact(v.P) + " " + exact(v.celsius);
    for (int k = 1; k <= oxidecount; ++k) line += " " + exact(v.wt[k]);
    std::cout << "differs: " << v.title << "\n  check: " << describeturns(j.checked)
              << "\n  scan:  " << describeturns(j.scanned) << "\n  " << line << '\n';
}

// Records are judged a block at a time on every core, and told in input order.
void prove(std::istream& in, const std::string& name, Tally& tally) {
    RecordReader reader(in, name, [](const InputWarning&) {});
    constexpr std::size_t block = 512;
    for (bool more = true; more;) {
        std::vector<RecordValues> records;
        while (records.size() < block)
            if (std::optional<RecordValues> v = reader.nextvalues())
                records.push_back(std::move(*v));
            else {
                more = false;
                break;
            }
        std::vector<Judged> judged(records.size());
        tbb::parallel_for(std::size_t(0), records.size(), [&](std::size_t i) { judged[i] = judge(records[i]); });
        for (std::size_t i = 0; i < records.size(); ++i) {
            ++tally.records;
            tally.turning += !judged[i].scanned.empty();
            tally.check += judged[i].check;
            tally.scan += judged[i].scan;
            if (same(judged[i].checked, judged[i].scanned)) continue;
            ++tally.differing;
            report(records[i], judged[i]);
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << "usage: quorvex-turn-proof FILE... ('-' for standard input)\n";
        return 2;
    }
    Tally tally;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string name = argv[i];
            if (name == "-") {
                prove(std::cin, "standard input", tally);
                continue;
            }
            std::ifstream in(name, std::ios::binary);
            if (!in) throw FileError(name, "cannot be opened");
            prove(in, name, tally);
        }
    } catch (const RunError& e) {
        std::cerr << "quorvex-turn-proof: " << e.what() << '\n';
        return 2;
    }
    std::printf("%ld records, %ld with turns by the full scan, %ld differ; thread time: the check %.2f s "
                "(%.1f us a record), the scan %.1f s\n",
                tally.records, tally.turning, tally.differing, tally.check, 1e6 * tally.check / std::max(1L, tally.records),
                tally.scan);
    return tally.differing == 0 && tally.records > 0 ? 0 : 1;
}
