#include "readmelts.h"

#include <memory>
#include <vector>

#include "deviationcolumns.h"
#include "meltcolumns.h"
#include "model/iron.h"
#include "run/inputfile.h"
#include "run/recordreader.h"
#include "run/tablesource.h"
#include "table/tablefile.h"

namespace py = pybind11;

py::dict readmelts(const std::string& path, const TableSettings& settings) {
    std::vector<RecordValues> records;
    std::vector<quorvex::Melt> melts;
    std::vector<InputWarning> warnings;
    std::string mapping;
    {
        py::gil_scoped_release nogil;
        const WarningSink warn = [&](const InputWarning& w) { warnings.push_back(w); };
        std::ifstream in;
        std::unique_ptr<MeltSource> source;
        TableSource* table = nullptr;
        if (istablefile(path)) {
            source = std::make_unique<TableSource>(path, settings, warn);
            table = static_cast<TableSource*>(source.get());
        } else {
            in = openinput(path);
            source = std::make_unique<RecordReader>(in, path, warn);
        }
        while (std::optional<RecordValues> v = source->nextvalues()) {
            melts.push_back(meltof(*v));
            records.push_back(std::move(*v));
        }
        if (table) mapping = table->summary();
        // As the batch command, a table with rows it could not read fails.
        if (table) table->raiseskipped();
    }

    const std::size_t n = records.size();
    py::list titles;
    Numbers P = newnumbers(n), T = newnumbers(n), own = newnumbers(n), feot = newnumbers(n), measured = newnumbers(n);
    Numbers wt = newnumbers(n, oxidecount), minor = newnumbers(n, quorvex::minoroxidecount);
    Numbers sd = newnumbers(n, deviationcount), rsd = newnumbers(n, deviationcount);
    auto w = wt.mutable_unchecked<2>();
    auto m = minor.mutable_unchecked<2>();
    for (std::size_t i = 0; i < n; ++i) {
        const RecordValues& r = records[i];
        titles.append(titletext(r.title));
        P.mutable_at(i) = r.P;
        T.mutable_at(i) = r.celsius;
        for (int k = 1; k <= oxidecount; ++k) w(i, k - 1) = r.wt[k];
        for (int k = 0; k < quorvex::minoroxidecount; ++k) m(i, k) = r.minorwt[k];
        measured.mutable_at(i) = melts[i].measuredlogfo2;
        deviationrows(r.deviations, sd.mutable_data(i, 0), rsd.mutable_data(i, 0));
        own.mutable_at(i) = melts[i].ownratio;
        // As entered, beside the oxides as entered; the melt's own is normalised.
        feot.mutable_at(i) = feototof(r.wt[FeO], r.wt[Fe2O3]);
    }
    py::list warninglist;
    for (const InputWarning& w : warnings)
        warninglist.append(py::make_tuple(w.line, titletext(w.title), titletext(w.message)));

    py::dict frame;
    frame["title"] = titles;
    frame["P_kbar"] = P;
    frame["T_C"] = T;
    frame["wt"] = wt;
    frame["minor"] = minor;
    frame["logfO2_measured"] = measured;
    frame["Fe3_FeTot"] = own;
    frame["FeOT_wtpct"] = feot;
    frame["sd"] = sd;
    frame["rsd"] = rsd;
    frame["warnings"] = warninglist;
    frame["mapping"] = titletext(mapping);
    return frame;
}
