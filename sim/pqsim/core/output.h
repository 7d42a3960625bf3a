// Where a run's text goes as it is made. main hands each run the two writers, so that it stays the
// one place that prints and a long run (a batch, the steps before a live session) shows its lines
// as they come rather than all at its end.
#pragma once

#include <functional>
#include <string>

namespace pqsim {

struct Output {
    std::function<void(const std::string& text)> text;    // the run's result: standard output
    std::function<void(const std::string& line)> message; // a message for the user: one line each
};

// An output that keeps nothing: for tests and benchmarks that read the host instead.
Output Discarded();

} // namespace pqsim
