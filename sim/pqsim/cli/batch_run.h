// pqsim --batch FILE: the scenarios of a file, each from a fresh start, one JSON line each.
#pragma once

#include "pqsim/cli/common.h"
#include "pqsim/cli/options.h"
#include "pqsim/core/output.h"

namespace pqsim {

RunResult RunBatch(const Common& common, const Given& given, const Output& output);

} // namespace pqsim
