#include "model/diagnostics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/crosschecks.h"
#include "model/endmembers.h"
#include "model/turncheck.h"

namespace quorvex {

namespace {

// What a negative bulk proportion says, by end-member. qL is the silica left
// once the others have taken theirs, slL is (Al - Na - K)/2; every other one
// is a cation proportion, negative only for a negative oxide.
constexpr std::array<std::string_view, 12> negativemeaning = {
    "silica-poor melt (less Si than the other end-members take), outside the compositions the model suits",
    "peralkaline melt (Na + K > Al), outside the compositions the model suits",
    "negative CaO in the composition",
    "negative MgO in the composition",
    "negative FeO in the composition",
    "negative Na2O in the composition",
    "negative Fe2O3 in the composition",
    "negative Cr2O3 in the composition",
    "negative TiO2 in the composition",
    "negative K2O in the composition",
    "formed only by the speciation, never negative in the bulk",
    "negative H2O in the composition",
};

std::string shortnumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

// log fO2 and its differences, to the hundredth that separates them.
std::string logunits(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

std::vector<std::string> negativeproportions(const std::array<double, 12>& xbulk) {
    std::vector<std::string> messages;
    for (std::size_t j = 0; j < xbulk.size(); ++j)
        if (xbulk[j] < 0)
            messages.push_back(std::string(emname[static_cast<int>(j) + 1]) + " < 0: " + std::string(negativemeaning[j]));
    return messages;
}

std::vector<std::string> activitiesaboveone(const std::array<double, 12>& activities) {
    std::vector<std::string> messages;
    for (std::size_t j = 0; j < activities.size(); ++j)
        if (activities[j] > 1)
            messages.push_back(std::string(emname[static_cast<int>(j) + 1]) + " activity " + shortnumber(activities[j]) + " > 1");
    return messages;
}

std::vector<Turn> turns(std::span<const double> ratios, std::span<const double> logfo2) {
    std::vector<Turn> found;
    const std::size_t n = std::min(ratios.size(), logfo2.size());
    bool started = false, hasdirection = false, rising = false;
    double lastratio = 0, lastlogfo2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(logfo2[i])) continue;
        if (started) {
            // A flat step counts as not increasing.
            const bool up = logfo2[i] > lastlogfo2;
            if (hasdirection ? up != rising : !up) found.push_back({lastratio, !up});
            rising = up;
            hasdirection = true;
        }
        started = true;
        lastratio = ratios[i];
        lastlogfo2 = logfo2[i];
    }
    return found;
}

std::string describeturns(const std::vector<Turn>& turns) {
    if (turns.empty()) return "";
    std::string text = "log fO2 does not increase with Fe3+/FeTot: it";
    for (std::size_t i = 0; i < turns.size(); ++i) {
        if (i > 0) text += i + 1 == turns.size() ? " and" : ",";
        text += turns[i].falling ? " stops increasing at " : " rises again from ";
        text += shortnumber(turns[i].ratio);
    }
    return text;
}

std::string disagreement(const Melt& melt, double logfo2, double empiricalmedian) {
    const double gap = logfo2 - empiricalmedian;
    if (!std::isfinite(gap) || std::fabs(gap) <= disagreementlimit) return "";
    std::string text = "the model's log fO2 " + logunits(logfo2) + " and the empirical models' median " +
                       logunits(empiricalmedian) + " differ by " + logunits(std::fabs(gap)) +
                       " log units at the record's own Fe3+/FeTot";
    const double water = melt.oxidewt[H2O];
    if (water > wetmelt)
        text += ": the empirical models take the melt anhydrous, and with " + shortnumber(water) +
                " wt % H2O most of such a difference is the water's in the model. The report's \"If anhydrous, "
                "remove H2O\" is for the bulk composition line: if the melt held no dissolved water at its P and T, "
                "give it without H2O and run it again";
    return text;
}

std::string illconditioned(const Spread& logfo2) {
    if (logfo2.count == 0 || !(logfo2.nominal < logfo2.p16 || logfo2.nominal > logfo2.p84)) return "";
    return "log fO2 " + logunits(logfo2.nominal) + " lies outside its own p16 to p84 over the draws (" +
           logunits(logfo2.p16) + " to " + logunits(logfo2.p84) +
           "): the record sits near a turn of its curve, where a small change of its analysis moves the answer far";
}

std::vector<std::string> diagnose(const Melt& melt, const RecordResults& results) {
    // At no temperature or a negative pressure the results are no physics at
    // all, and the reading already says so.
    if (!(melt.T > 0) || melt.P < 0) return {};
    std::array<double, endmembercount> xbulk{}, activities{};
    for (int j = 1; j <= endmembercount; ++j) {
        xbulk[j - 1] = results.own.xbulk[j];
        activities[j - 1] = results.own.aideal[j] * results.own.gamma[j];
    }
    std::vector<std::string> messages = negativeproportions(xbulk);
    for (std::string& m : activitiesaboveone(activities)) messages.push_back(std::move(m) + " at the record's own Fe3+/FeTot");

    const std::string turned = describeturns(curveturns(melt, results.table));
    if (!turned.empty()) messages.push_back(turned);
    // Without ferric iron the record has no ratio of its own to compare at.
    if (!ferricfree(melt))
        if (std::string apart = disagreement(melt, results.own.logfo2, empiricalmedian(melt, melt.ownratio));
            !apart.empty())
            messages.push_back(std::move(apart));
    return messages;
}

std::string diagnosticsline(const std::vector<std::string>& messages) {
    std::string line;
    for (const std::string& m : messages) line += (line.empty() ? "" : "; ") + m;
    return line;
}

}  // namespace quorvex
