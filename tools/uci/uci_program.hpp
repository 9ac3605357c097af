#pragma once
// The varnel-uci program: its command line, then the UCI conversation on its input.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace varnel::uci {

/// Runs the program with args (without the program's name): the UCI protocol from in to out,
/// or --help, --version or "bench [DEPTH]". Returns the exit status: 0, or 2 for a bad
/// command line, with the reason on err.
int runUciProgram(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err);

}  // namespace varnel::uci
