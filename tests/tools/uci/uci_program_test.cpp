/*
 * The whole UCI program runs inside the test process, with string streams in place of its input,
 * output and error streams. Each run takes arguments and input text and hands back the exit status
 * and both texts, so bench mode and protocol mode are checked the same way.
 */
#include "tools/uci/uci_program.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Result {
    int status;
    std::string out, err;
};

// With the default empty input, a protocol session would meet the end of its input at once instead
// of waiting for a line.
Result run(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = varnel::uci::runUciProgram(args, in, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace

// A bad command line is a usage error, status 2 with the reason, and never runs a default.
TEST(UciProgram, RefusesBadArguments) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"bench", "abc"}, "bench: expected a depth from 1 to 8"},
        {{"bench", ""}, "bench: expected a depth from 1 to 8"},
        {{"bench", "9"}, "bench: expected a depth from 1 to 8"},
        {{"bench", "1", "2"}, "bench: expected a depth from 1 to 8"},
        {{"--fast"}, "unknown argument \"--fast\""},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Empty output shows that neither a bench nor a session wrote anything before the refusal.
        EXPECT_EQ(r.out, "") << c.message;
    }
}

TEST(UciProgram, BenchAndTheProtocol) {
    const Result bench = run({"bench", "1"});
    EXPECT_EQ(bench.status, 0);
    // The match stops before the node count, so a change in the search's node total does not break
    // it.
    EXPECT_NE(bench.out.find("info string bench depth 1 positions 20 nodes "), std::string::npos)
        << bench.out;
    const Result session = run({}, "uci\nisready\nquit\nisready\n");
    EXPECT_EQ(session.status, 0);
    // The two replies must be adjacent and in the order of the commands.
    EXPECT_NE(session.out.find("uciok\nreadyok\n"), std::string::npos) << session.out;
    EXPECT_EQ(session.out.find("readyok\nreadyok"), std::string::npos);  // nothing after quit
}
