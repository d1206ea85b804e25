#include "run/runfile.h"

#ifndef QUORVEX_NO_THREADS
#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>
#endif

#include <exception>
#include <memory>
#include <vector>

#include "run/recordreader.h"
#include "run/recordrun.h"
#include "run/report.h"
#include "textio/errors.h"

namespace {

// One record on its way through the run: read, then evaluated, then written.
struct Item {
    std::optional<quorvex::Melt> melt;  // nothing: the end marker, or a reading failure
    std::vector<InputWarning> warnings;
    std::exception_ptr failure;  // the reading failure that ends the run here
    RecordRun run;
    bool cutshort = false;  // its draws stopped by a cancel: not written
};

// The last item of a run: the end marker, or a reading failure.
bool ends(const Item& item) { return !item.melt; }

class Run {
public:
    Run(MeltSource& source, std::ostream& out, RunObserver* observer, const RunSettings& settings)
        : observer_(observer), out_(out), settings_(settings), reader_(source) {
        reader_.warnto([this](const InputWarning& w) { heard(w); });
    }

    // Reads the next record with the warnings its reading raised.
    std::shared_ptr<Item> read() {
        auto item = std::make_shared<Item>();
        pending_ = &item->warnings;
        try {
            if (settings_.cancel && settings_.cancel->load()) throw RunCancelled();
            item->melt = reader_.next();
        } catch (...) {
            item->failure = std::current_exception();
        }
        pending_ = nullptr;
        return item;
    }

    void evaluate(Item& item) const {
        if (!item.melt) return;
        item.run = runrecord(*item.melt, settings_);
        // Its draws may have been cut short: the run stops here instead of writing it.
        item.cutshort = settings_.montecarlo && settings_.cancel && settings_.cancel->load();
    }

    // Writes the record and tells the observer; raises the reading failure it carries.
    void write(const Item& item) {
        // From a record cut short on, nothing is written, and the run is
        // cancelled at its last item: raised earlier, the pipeline would drop
        // the items still in flight without destroying them.
        stopped_ = stopped_ || item.cutshort;
        if (stopped_) {
            if (!ends(item)) return;
            if (item.failure) std::rethrow_exception(item.failure);
            throw RunCancelled();
        }
        if (observer_)
            for (const InputWarning& w : item.warnings) observer_->warning(w);
        if (item.failure) std::rethrow_exception(item.failure);
        if (!item.melt) return;
        if (observer_)
            for (const std::string& d : item.run.results.diagnostics)
                observer_->warning({item.melt->origin.line, item.melt->title, d});
        const RecordRun& done = item.run;
        writerecord(out_, *item.melt, done.results);
        if (observer_) {
            if (done.target) observer_->target(*item.melt, *done.target);
            if (done.spreads) observer_->spreads(*item.melt, *done.spreads);
            if (settings_.path) observer_->path(*item.melt, done.path);
            observer_->record(*item.melt, done.results);
        }
        ++written_;
        if (settings_.progress) settings_.progress(written_, reader_.bytesread());
    }

private:
    // Warnings of the names line go to the observer at once; a record's travel with it.
    void heard(const InputWarning& w) {
        if (pending_)
            pending_->push_back(w);
        else if (observer_)
            observer_->warning(w);
    }

    RunObserver* observer_;
    std::vector<InputWarning>* pending_ = nullptr;
    std::ostream& out_;
    const RunSettings& settings_;
    MeltSource& reader_;
    long written_ = 0;
    bool stopped_ = false;
};

}  // namespace

void runfile(std::istream& in, const std::string& inname, std::ostream& out, RunObserver* observer,
             const RunSettings& settings) {
    RecordReader reader(in, inname, [observer](const InputWarning& w) {
        if (observer) observer->warning(w);
    });
    runfile(reader, out, observer, settings);
}

void runfile(MeltSource& source, std::ostream& out, RunObserver* observer, const RunSettings& settings) {
    Run run(source, out, observer, settings);
#ifdef QUORVEX_NO_THREADS
    // A build without threads (WebAssembly, whose page runs a worker per core):
    // every record on the calling thread, whatever settings.jobs says.
    for (;;) {
        const std::shared_ptr<Item> item = run.read();
        run.evaluate(*item);
        run.write(*item);
        if (ends(*item)) return;
    }
#else
    if (settings.jobs <= 1) {
        // One thread: a record's draws too stay on it.
        tbb::task_arena one(1);
        for (;;) {
            const std::shared_ptr<Item> item = run.read();
            if (settings.montecarlo)
                one.execute([&] { run.evaluate(*item); });
            else
                run.evaluate(*item);
            run.write(*item);
            if (ends(*item)) return;
        }
    }

    // A serial reader, evaluation on every thread, a serial writer in input order.
    tbb::task_arena arena(settings.jobs);
    arena.execute([&] {
        bool done = false;
        tbb::parallel_pipeline(
            static_cast<std::size_t>(settings.jobs) * recordsinflight,
            tbb::make_filter<void, std::shared_ptr<Item>>(tbb::filter_mode::serial_in_order,
                                                          [&](tbb::flow_control& control) {
                                                              if (done) {
                                                                  control.stop();
                                                                  return std::shared_ptr<Item>();
                                                              }
                                                              std::shared_ptr<Item> item = run.read();
                                                              done = ends(*item);
                                                              return item;
                                                          }) &
                tbb::make_filter<std::shared_ptr<Item>, std::shared_ptr<Item>>(
                    tbb::filter_mode::parallel,
                    [&](std::shared_ptr<Item> item) {
                        run.evaluate(*item);
                        return item;
                    }) &
                tbb::make_filter<std::shared_ptr<Item>, void>(tbb::filter_mode::serial_in_order,
                                                              [&](const std::shared_ptr<Item>& item) { run.write(*item); }));
    });
#endif
}
