#include "shell/runwork.h"

#include <cctype>
#include <filesystem>
#include <thread>

#include "run/runreport.h"
#include "textio/errors.h"

namespace {

class RunCollector : public RunObserver {
public:
    explicit RunCollector(RunOutput& output) : output_(output) {}

    void mapping(const std::string& summary) override { output_.mapping = summary; }

    void warning(const InputWarning& w) override {
        if (output_.warnings.size() < keptwarnings) output_.warnings.push_back(w);
        ++output_.warningcount;
        pending_.push_back(w.line);
    }

    // A record's own warnings come just before it, about its lines; those of
    // the names line come before the first record and name an earlier line.
    void record(const quorvex::Melt& melt, const quorvex::RecordResults& results) override {
        int own = 0;
        for (long line : pending_) own += line >= melt.origin.line;
        pending_.clear();
        output_.records.push_back(summarise(melt, results.own, own));
    }

private:
    RunOutput& output_;
    std::vector<long> pending_;  // lines of the warnings heard since the last record
};

}  // namespace

Job::Work tablework(std::string infile, std::string sheet, std::shared_ptr<TableRead> read) {
    return [infile = std::move(infile), sheet = std::move(sheet), read](const std::atomic<bool>& cancel, Job::Progress&) {
        std::string extension = std::filesystem::path(infile).extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (sheet.empty() && extension == ".xlsx") {
            std::vector<SheetPreview> sheets = xlsxsheets(infile);
            if (sheets.size() > 1) {
                read->sheets = std::move(sheets);
                return;
            }
        }
        if (cancel) throw RunCancelled();
        read->mapped = maptable(infile, sheet, &cancel);
    };
}

Job::Work runwork(std::string infile, std::uint64_t textlimit, std::shared_ptr<RunOutput> output,
                  TableSettings table) {
    return [infile = std::move(infile), textlimit, output, table](const std::atomic<bool>& cancel,
                                                                 Job::Progress& progress) {
        RunCollector collector(*output);
        RunSettings settings;
        settings.table = table;
        settings.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        settings.cancel = &cancel;
        settings.progress = [&progress](long records, std::uint64_t bytes) {
            progress.records = records;
            progress.bytes = bytes;
        };
        output->reportpath = runreport(infile, &collector, settings);
        output->input = identify(infile);
        output->table.sheet = table.sheet;
        output->table.options = table.options;
        output->report = indexreport(output->reportpath, textlimit, &cancel);
    };
}
