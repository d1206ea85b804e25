#pragma once
// What a front end may learn of a run beyond the report: warnings about the
// input, and each record with its results. However many threads evaluate the
// records, an observer hears of them on one thread at a time, in input order,
// each record's warnings first.
#include <string>

#include "model/evaluate.h"
#include "model/montecarlo.h"
#include "model/path.h"
#include "model/targetsolver.h"
#include "run/inputwarnings.h"

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Once the input is open and its report begun, before any record: the
    // place to start files of the observer's own, so that an input that
    // cannot be read touches none.
    virtual void started(const std::string& /*reportpath*/) {}
    // What a spreadsheet's header was taken to mean and how its rows give
    // their iron, once its rows are read, after its last record: information,
    // not a warning.
    virtual void mapping(const std::string& /*summary*/) {}
    // Input the run reads without complaint but that is likely not what the
    // user meant. Changes no result.
    virtual void warning(const InputWarning&) {}
    // When the run solves a target fO2: the record's solution, just before record().
    virtual void target(const quorvex::Melt&, const quorvex::TargetSolution&) {}
    // When the run draws records within their uncertainties: the record's spreads, just before record().
    virtual void spreads(const quorvex::Melt&, const quorvex::Spreads&) {}
    // When the run carries records along a path: the record's steps, just before record().
    virtual void path(const quorvex::Melt&, const std::vector<quorvex::PathStep>&) {}
    // After a record's part of the report is written.
    virtual void record(const quorvex::Melt&, const quorvex::RecordResults&) {}
};
