#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace varnel::perft {

/// Runs varnel-perft with the arguments after the program name, writing results to out and
/// complaints to err; returns the exit status (0 on success).
int runPerftCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace varnel::perft
