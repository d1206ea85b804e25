#pragma once
// Each model's own error: one standard deviation, in log units, of its log
// fO2 at the measured Fe3+/FeTot about the log fO2 set in experiments, as the
// validation on the 435 1 bar experiments of tests/fixtures/experiments
// measures it (tests/experiments_test.cpp holds these to what it computes).
// The sd, not the RMSE: a draw spreads a model's answer, it does not move it.
#include "model/residuals.h"

namespace quorvex {

// Over every experiment, or over those within the model's range (model/inrange.h).
enum class ValidationSet { whole, inrange };

PerModel validationsd(ValidationSet set);

}  // namespace quorvex
