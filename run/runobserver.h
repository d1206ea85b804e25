#pragma once
// What a front end may learn of a run beyond the report: warnings about the
// input, and the state after each calculation.
#include <string>

#include "model/modelstate/modelstate.h"

struct InputWarning {
    long line;              // line of the composition file
    std::string title;      // the record's title; empty for the names line
    std::string message;
};

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Input the run reads without complaint but that is likely not what the
    // user meant. Changes no result.
    virtual void warning(const InputWarning&) {}
    // After the calculation at the record's own ratio, and after each table row.
    virtual void record(const ModelState&) {}
    virtual void row(const ModelState&) {}
};
