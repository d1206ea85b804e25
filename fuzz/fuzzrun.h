#pragma once
// One composition file of arbitrary bytes through a whole run, as the fuzz
// target and the replay of its corpus both drive it.
#include <cstddef>
#include <cstdint>

// Runs `data` as a composition file into an in-memory report, with an observer
// that exports the results and solves a target fO2 for the first record. True when the
// run wrote a whole report, false when it ended in a RunError; anything else
// (another exception, a broken report) is a fault and aborts.
bool fuzzrun(const std::uint8_t* data, std::size_t size);
