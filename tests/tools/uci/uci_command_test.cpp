/*
 * Single text lines go through parseUciCommand, and the tests check the command it returns: its
 * kind, its error text and the fields that kind fills in. No session is built and no search runs,
 * so a failure here points at the parsing alone. Tables of cases cover kinds and limits, and each
 * failure message quotes the line; direct checks cover error texts and field values.
 */
#include "tools/uci/uci_command.hpp"

#include <gtest/gtest.h>

using varnel::uci::CommandKind;
using varnel::uci::parseUciCommand;

// Blanks, tabs and a trailing carriage return do not count, and unknown words before a command are
// skipped, so "joho debug on" is a Debug. Unknown means no command word was found, as in "ucci";
// Malformed means one was found but its arguments cannot be used.
TEST(UciCommand, Kinds) {
    struct Case {
        const char* line;
        CommandKind kind;
    };
    // A go with a missing or overflowing perft number is Malformed, unlike a go with a bad search
    // limit, which stays a Go.
    const Case cases[] = {
        {"", CommandKind::Empty},
        {"   \t ", CommandKind::Empty},
        {"uci", CommandKind::Uci},
        {"  isready  ", CommandKind::IsReady},
        {"ucinewgame", CommandKind::UciNewGame},
        {"stop", CommandKind::Stop},
        {"quit\r", CommandKind::Quit},
        {"go", CommandKind::Go},
        {"go wtime 1000 btime 1000 depth 3", CommandKind::Go},
        {"position startpos", CommandKind::Position},
        {"position startpos moves", CommandKind::Position},
        {"setoption name Threads value 2", CommandKind::SetOption},
        {"ucci", CommandKind::Unknown},
        {"joho debug on", CommandKind::Debug},
        {"debug", CommandKind::Malformed},
        {"ponderhit", CommandKind::PonderHit},
        {"bench", CommandKind::Bench},
        {"bench 0", CommandKind::Malformed},
        {"go infinite", CommandKind::Go},
        {"position", CommandKind::Malformed},
        {"position fen", CommandKind::Malformed},
        {"position fen moves e2e4", CommandKind::Malformed},
        {"position startpos e2e4", CommandKind::Malformed},
        {"position somewhere", CommandKind::Malformed},
        {"go perft 99999999999999999999", CommandKind::Malformed},
        {"go perft", CommandKind::Malformed},
        {"register later", CommandKind::Register},
        {"setoption", CommandKind::Malformed},
        {"setoption name", CommandKind::Malformed},
        {"setoption value 3", CommandKind::Malformed},
    };
    for (const Case& c : cases) {
        const auto command = parseUciCommand(c.line);
        EXPECT_EQ(command.kind, c.kind) << '"' << c.line << '"';
        if (c.kind == CommandKind::Go) continue;  // a go may carry notes, tested below
        // Both sides are booleans, so this fails in either direction: a refused line without a
        // reason, or an accepted line that carries an error.
        EXPECT_EQ(command.error.empty(),
                  c.kind != CommandKind::Unknown && c.kind != CommandKind::Malformed)
            << c.line;
    }
}

// A GUI waits for the bestmove of every search, so a go is never refused for its limits: a
// limit that cannot be read is left out and one out of range brought into range, with a note.
TEST(UciCommand, GoKeepsWhatItCanOfBadLimits) {
    struct Case {
        const char* line;
        const char* note;
        // Empty when the limit was left out, which differs from a limit brought into range: "depth
        // x" leaves no depth, "depth 0" leaves 1.
        std::optional<int> depth;
    };
    // Depth is held to 1 to 64. A number too large to read is left out, not cut to 64, and a
    // repaired limit must not disturb the next one, as in "nodes 0 depth 3".
    const Case cases[] = {
        {"go depth 0", "go depth 0: taken as 1", 1},
        {"go depth -1", "go depth -1: taken as 1", 1},
        {"go depth 65", "go depth 65: taken as 64", 64},
        {"go depth 99999999999999999999", "go depth: bad number \"99999999999999999999\", left out",
         std::nullopt},
        {"go depth x", "go depth: bad number \"x\", left out", std::nullopt},
        {"go depth", "go depth: number missing, left out", std::nullopt},
        {"go depth movetime 50", "go depth: number missing, left out", std::nullopt},
        {"go nodes 0 depth 3", "go nodes 0: taken as 1", 3},
        {"go depth 3", "", 3},
    };
    for (const Case& c : cases) {
        const auto command = parseUciCommand(c.line);
        EXPECT_EQ(command.kind, CommandKind::Go) << c.line;
        EXPECT_EQ(command.error, c.note) << c.line;
        EXPECT_EQ(command.go.depth, c.depth) << c.line;
    }
    // The word after "depth" is a keyword here, so it must not be used up as the missing number;
    // movetime is still read.
    EXPECT_EQ(parseUciCommand("go depth movetime 50").go.movetime, 50);
    EXPECT_EQ(parseUciCommand("go mate 0").go.mate, 1);
}

// What the GUI sent is quoted in errors, control bytes escaped, so one reply stays one line.
TEST(UciCommand, ErrorsQuoteWhatWasSent) {
    // The escape byte comes back as the four printable characters \x1b, while the rest of the word
    // stays as sent.
    EXPECT_EQ(parseUciCommand("xyzzy\x1b[2J").error, "unknown command \"xyzzy\\x1b[2J\"");
    EXPECT_EQ(parseUciCommand("position startpos e2e4").error, "position: unexpected \"e2e4\"");
}

TEST(UciCommand, Fields) {
    auto position = parseUciCommand("position fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves a1a2 h1h2");
    ASSERT_EQ(position.kind, CommandKind::Position);
    EXPECT_EQ(position.fen, "8/8/8/8/8/8/8/K6k w - - 0 1");
    EXPECT_EQ(position.moves, (std::vector<std::string>{"a1a2", "h1h2"}));
    // An unset fen is what tells the standard start from a position given by FEN.
    EXPECT_FALSE(parseUciCommand("position startpos").fen);

    auto go = parseUciCommand("go movetime 100 depth 4").go;
    EXPECT_EQ(go.depth, 4);
    EXPECT_EQ(go.movetime, 100);
    EXPECT_FALSE(go.perft);
    EXPECT_FALSE(go.plain());
    // Zero is a valid perft depth and must stay distinct from no perft at all, which line by line
    // is an empty optional.
    EXPECT_EQ(parseUciCommand("go perft 0").go.perft, 0);
    EXPECT_TRUE(parseUciCommand("go").go.plain());
    // Searchmoves narrows the root moves but sets no limit, so the go still counts as plain; depth
    // or movetime above makes it not plain.
    EXPECT_TRUE(parseUciCommand("go searchmoves e2e4").go.plain());

    // Every limit, searchmoves running up to the next keyword, unknown words skipped, and a
    // clock that ran over counted as zero.
    go = parseUciCommand(
             "go ponder searchmoves e2e4 d2d4 wtime -20 btime 2000 winc 10 binc 20 movestogo 7 "
             "frobnicate nodes 5000 mate 3 infinite")
             .go;
    EXPECT_TRUE(go.ponder);
    EXPECT_TRUE(go.infinite);
    EXPECT_EQ(go.searchMoves, (std::vector<std::string>{"e2e4", "d2d4"}));
    EXPECT_EQ(go.wtime, 0);
    EXPECT_EQ(go.btime, 2000);
    EXPECT_EQ(go.winc, 10);
    EXPECT_EQ(go.binc, 20);
    EXPECT_EQ(go.movestogo, 7);
    EXPECT_EQ(go.nodes, 5000);
    EXPECT_EQ(go.mate, 3);
    EXPECT_TRUE(parseUciCommand("debug on").debugOn);
    EXPECT_EQ(parseUciCommand("bench 3").benchDepth, 3);

    // An option name may hold several words and runs up to "value"; repeated blanks inside it
    // shrink to one.
    auto option = parseUciCommand("setoption  name Show Root  Values value  true");
    EXPECT_EQ(option.optionName, "Show Root Values");
    EXPECT_EQ(option.optionValue, "true");
    // An option sent without a value is accepted and gives an empty text.
    EXPECT_EQ(parseUciCommand("setoption name Clear Hash").optionValue, "");
}
