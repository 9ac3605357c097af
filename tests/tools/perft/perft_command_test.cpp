// varnel-perft from the outside: arguments in, text and exit status out.
#include "tools/perft/perft_command.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Result {
    int status;
    std::string out, err;
};

Result run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = varnel::perft::runPerftCommand(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace

TEST(VarnelPerft, CountsAndDivides) {
    EXPECT_EQ(run({"3"}).out, "Nodes searched: 8902\n");
    EXPECT_EQ(run({"0"}).out, "Nodes searched: 1\n");

    const Result divide = run({"2", "--divide"});
    EXPECT_EQ(divide.status, 0);
    EXPECT_EQ(divide.out.substr(0, 10), "e2e4: 20\nb");  // list order: highest value first
    EXPECT_NE(divide.out.find("\nh2h4: 20\nNodes searched: 400\n"), std::string::npos);
}

TEST(VarnelPerft, StartsFromFenAndMoves) {
    // Quoted as one argument or as separate words.
    const std::string kiwipete =
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    EXPECT_EQ(run({"2", "--fen", kiwipete}).out, "Nodes searched: 2039\n");
    const Result words = run({"--fen", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R",
                              "w", "KQkq", "-", "0", "1", "--divide", "1"});
    EXPECT_NE(words.out.find("\nNodes searched: 48\n"), std::string::npos) << words.err;

    // DEPTH may also follow the FEN or the moves; a quoted FEN of four fields is the whole FEN,
    // so the word after it is not taken for a clock.
    EXPECT_EQ(run({"--fen", kiwipete, "1"}).out, "Nodes searched: 48\n");
    EXPECT_EQ(run({"--fen", "4k3/8/8/8/8/8/8/4K3 w - -", "1"}).out, "Nodes searched: 5\n");
    EXPECT_EQ(run({"--moves", "e2e4", "e7e5", "1"}).out, "Nodes searched: 29\n");

    const Result legal = run({"--moves", "e2e4", "d7d5", "e4e5", "f7f5", "--legal"});
    EXPECT_EQ(legal.status, 0);
    EXPECT_EQ(legal.out.substr(0, legal.out.find('\n')), "e5f6 127");  // en passant first

    // A promotion is one move, written with q; another piece may be chosen when playing it.
    const Result promote = run({"--fen", "8/P3k3/8/8/8/8/8/4K3 w - - 0 1", "--legal"});
    EXPECT_NE(promote.out.find("a7a8q "), std::string::npos);
    EXPECT_EQ(run({"1", "--fen", "8/P3k3/8/8/8/8/8/4K3 w - - 0 1", "--moves", "a7a8n"}).status, 0);
    // A queen on a8 takes d8, e8 and f8 from black's king; a knight takes none.
    EXPECT_EQ(run({"1", "--fen", "8/P3k3/8/8/8/8/8/4K3 w - - 0 1", "--moves", "a7a8n"}).out,
              "Nodes searched: 8\n");
    EXPECT_EQ(run({"1", "--fen", "8/P3k3/8/8/8/8/8/4K3 w - - 0 1", "--moves", "a7a8q"}).out,
              "Nodes searched: 5\n");
}

// Every refusal, of the command line or of the position it names, is a usage error: status 2.
TEST(VarnelPerft, RefusesBadArgumentsWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{}, "DEPTH is missing"},
        {{"x"}, "DEPTH must be a whole number from 0 to 15, not \"x\""},
        {{"-1"}, "not \"-1\""},
        {{"99"}, "not \"99\""},
        {{"2", "3"}, "unexpected argument \"3\""},
        {{"2", "--fast"}, "unknown option \"--fast\""},
        {{"2", "--fast\x1b[2J"}, "unknown option \"--fast\\x1b[2J\""},
        {{"2", "--fen"}, "--fen needs a FEN string"},
        {{"2", "--fen", "banana"}, "bad FEN \"banana\": a FEN has 4 or 6 fields"},
        {{"1", "--fen", ""}, "bad FEN \"\": a FEN has 4 or 6 fields, this one has 0"},
        {{"1", "--fen", "♜nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
         "bad character \"♜\" in the piece placement"},
        {{"1", "--fen", "4k3/8/8/8/8/8/8/4K3 w - - 0 4294967296"},
         "the move clocks must fit in 32 bits"},
        {{"2", "--moves", "e2e4", "e2e4"}, "move \"e2e4\" is not legal in this position"},
        {{"2", "--moves", "e2e5"}, "move \"e2e5\" is not legal"},
        {{"2", "--moves", "e2-e4"}, "unexpected argument \"e2-e4\""},
        {{"2", "--moves", "e2e4q"}, "move \"e2e4q\" is not legal"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.message;
    }
}

TEST(VarnelPerft, HelpAndVersion) {
    EXPECT_EQ(run({"--help"}).out.rfind("Usage: varnel-perft DEPTH", 0), 0u);
    EXPECT_EQ(run({"--version"}).out.rfind("varnel-perft ", 0), 0u);
    EXPECT_EQ(run({"--version"}).status, 0);
}
