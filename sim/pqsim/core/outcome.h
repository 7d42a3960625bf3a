// Why a submitted line did what it did, as the host saw it: accepted, a value reported, or refused
// with the host's-eye reason, read from the call log alone (scans and their results, comparisons,
// the objects the plug-in asked for), never from the plug-in's own state.
#pragma once

#include "sim.h"

#include <string>
#include <vector>

namespace pqsim {

struct LineOutcome {
    std::string line;         // the submitted line, as the console handed it to its word split
    std::string verdict;      // "accepted", "refused" or "unknown" (the evidence cannot tell)
    std::string message;      // the message box text, when one went up
    std::string value;        // the timed text (a value report), when one went up
    std::string reason;       // for "refused" and "unknown": why, in the host's terms
    std::string Text() const; // one line: "accepted: message \"Input accepted\"", ...
};

// One outcome per line the console dispatched in these calls, in order. A line's evidence is the
// calls from its word split to the end of that frame. gameStarted tells whether a game start had
// reached the host before the first of these calls (later ones are seen in the calls).
std::vector<LineOutcome> Outcomes(const std::vector<sim::HostCall>& calls, bool gameStarted);

// Outcomes of a log read in pieces: the calls that left the stand-in's log window, one at a time
// and in order (each kept only while the evidence of its line is still open), then the calls the
// window still holds, [first, last), which are read where they are.
class OutcomeStream {
  public:
    using Calls = std::vector<sim::HostCall>::const_iterator;
    void Add(const sim::HostCall& call);
    std::vector<LineOutcome> Outcomes(Calls first, Calls last) const;

  private:
    std::vector<LineOutcome> done_;
    std::vector<sim::HostCall> open_; // from the latest line's word split while its frame lasts
    bool gameStarted_ = false;        // a game start reached the host before open_
};

} // namespace pqsim
