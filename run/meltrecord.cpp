#include "run/meltrecord.h"

#include "model/calcmodel.h"
#include "model/oxides.h"
#include "run/csvexport.h"
#include "run/runfile.h"

MeltRecord meltrecord(const ModelState& s) {
    return {s.title, s.P, s.T, s.oxidewt, s.feoin, s.fe2o3in, s.feotot, s.fe3ratio};
}

ModelState modelstate(const MeltRecord& r) {
    ModelState s;
    s.T = r.T;
    initoxides(s);
    s.title = r.title;
    s.P = r.P;
    s.oxidewt = r.oxidewt;
    s.feoin = r.feoin;
    s.fe2o3in = r.fe2o3in;
    s.feotot = r.feotot;
    s.fe3ratio = r.ownratio;
    return s;
}

void writecsv(std::ostream& out, const std::vector<MeltRecord>& records) {
    CsvExport csv(out);
    for (const MeltRecord& r : records) {
        ModelState s = modelstate(r);
        calcmodel(s);
        csv.record(s);
        for (double ratio : tableratios) {
            s.fe3ratio = ratio;
            calcmodel(s);
            csv.row(s);
        }
    }
}
