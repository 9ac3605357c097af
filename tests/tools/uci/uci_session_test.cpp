#include "tools/uci/uci_session.hpp"

#include <gtest/gtest.h>

#include "chess/ai/search/ktReferenceSearch.h"
#include "chess/ai/search/ktRootSearch.h"
#include "chess/notation/ktCoordinateMove.h"
#include "tests/tools/uci/test_session.hpp"

namespace {

using namespace std::chrono_literals;
using namespace varnel::uci::testing;

}  // namespace

TEST(UciSession, HandshakeAndOptions) {
    Session s;
    const auto hello = s.send("uci");
    ASSERT_GE(hello.size(), 3u);
    EXPECT_TRUE(startsWith(hello.front(), "id name Varnel"));
    EXPECT_EQ(hello.back(), "uciok");
    EXPECT_NE(std::find(hello.begin(), hello.end(),
                        "option name Difficulty type spin default 3 min 0 max 3"),
              hello.end());
    // Threads: by default the cores this process may use, at most what memory allows.
    const int most = varnel::uci::UciSession::maxThreads();
    EXPECT_GE(most, 1);
    EXPECT_LE(most, varnel::uci::UciSession::defaultThreads());
    EXPECT_NE(std::find(hello.begin(), hello.end(),
                        "option name Threads type spin default " + std::to_string(most) +
                            " min 1 max " + std::to_string(most)),
              hello.end());
    // Hash: 16 MB by default, at most half the memory, a power of two.
    const int hash = varnel::uci::UciSession::maxHash();
    EXPECT_EQ(hash & (hash - 1), 0);
    EXPECT_NE(std::find(hello.begin(), hello.end(),
                        "option name Hash type spin default " + std::to_string(std::min(16, hash)) +
                            " min 1 max " + std::to_string(hash)),
              hello.end());
    EXPECT_EQ(s.send("isready"), (std::vector<std::string>{"readyok"}));
    EXPECT_TRUE(s.send("setoption name Threads value 1").empty());
    EXPECT_TRUE(s.send("setoption name difficulty value 1").empty());
    EXPECT_TRUE(s.send("setoption name Hash value 1").empty());
    if (hash >= 4) {
        EXPECT_EQ(s.send("setoption name Hash value 3"),
                  (std::vector<std::string>{
                      "info string Hash 3 MB: the table takes 2 MB, a power of two"}));
    }
    // debug is accepted, and unknown words before a command are skipped.
    EXPECT_TRUE(s.send("debug on").empty());
    EXPECT_EQ(s.send("joho isready"), (std::vector<std::string>{"readyok"}));
    for (const char* bad :
         {"setoption name Threads value 0", "setoption name Difficulty value 4",
          "setoption name Threads value 100000", "setoption name ShowRootValues value yes",
          "setoption name Hash value 0", "setoption name Hash value 99999999",
          "setoption name Hashes value 16", "xyzzy", "position fen rubbish",
          "position startpos moves e2e5", "debug maybe"}) {
        const auto reply = s.send(bad);
        ASSERT_EQ(reply.size(), 1u) << bad;
        EXPECT_TRUE(startsWith(reply.front(), "info string error: "))
            << bad << " -> " << reply.front();
    }
    s.send("quit");
    EXPECT_FALSE(s.alive());
}

// A GUI-style game with plain "go": the engine plays as the game does at its Difficulty, its
// info line carries depth, nodes, nps, time, score and pv, and ShowRootValues lists every root
// move in final order with the reference search's values.
TEST(UciSession, PlainGoKeepsTheDifficultySearch) {
    Session s;
    s.send("uci");
    s.send("setoption name Difficulty value 1");
    s.send("ucinewgame");
    std::string moves;
    for (int turn = 0; turn < 6; ++turn) {
        std::string position = "position startpos";
        if (!moves.empty()) position.append(" moves").append(moves);
        s.send(position);
        const auto reply = s.send("go");
        ASSERT_EQ(reply.size(), 2u);
        EXPECT_TRUE(startsWith(reply[0], "info depth 3 seldepth 3 nodes ")) << reply[0];
        for (const char* key : {" nps ", " time ", " score cp ", " pv "})
            EXPECT_NE(reply[0].find(key), std::string::npos) << key;
        const std::string move = bestMove(reply[1]);
        ASSERT_FALSE(move.empty());
        // The line starts with the move played.
        EXPECT_NE(reply[0].find(" pv " + move), std::string::npos) << reply[0];
        moves.append(" ").append(move);
    }
    EXPECT_EQ(s.send("position startpos moves" + moves).size(), 0u) << moves;

    s.send("setoption name ShowRootValues value true");
    s.send("position startpos moves e2e4");
    const auto reply = s.send("go");
    ktBoard board;
    ktMakeCoordinateMove(board, *ktReadCoordinateMove(board, "e2e4"));
    ktBoard::MoveList expected = board.findStrictLegalMoves(false);
    ktSearchRootMovesReference(board, expected, false, {2, 2, 5});
    ktSortMovesOnBoardValue(expected, false);
    ASSERT_EQ(reply.size(), expected.size() + 2);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(reply[i + 1], "info string root " +
                                    ktCoordinateText(board, ktToPlain(*expected[i])) + " " +
                                    std::to_string(expected[i]->val));
    }
    EXPECT_EQ(bestMove(reply.back()), ktCoordinateText(board, ktToPlain(*expected.front())));
    // Black's score is reported from Black's side.
    EXPECT_NE(reply.front().find(" score cp " + std::to_string(-expected.front()->val / 10)),
              std::string::npos)
        << reply.front();
}

// "go depth N" deepens one depth at a time and reports each; searchmoves restricts the root.
TEST(UciSession, DepthAndSearchMoves) {
    Session s;
    s.send("position startpos");
    const auto infos = infoLines(s.send("go depth 4"));
    ASSERT_EQ(infos.size(), 4u);
    for (int depth = 1; depth <= 4; ++depth) {
        EXPECT_EQ(field(infos[depth - 1], "depth"), depth);
        EXPECT_EQ(field(infos[depth - 1], "seldepth"), depth);
    }
    for (const char* go : {"go searchmoves a2a3 h2h3 depth 3", "go searchmoves a2a3 h2h3",
                           "go depth 2 searchmoves h2h3 e2e5 a2a3"}) {
        const std::string move = bestMove(s.send(go).back());
        EXPECT_TRUE(move == "a2a3" || move == "h2h3") << go << " -> " << move;
    }
}

// A mate at hand is sent as "score mate N", with its sign from the mover's side; "go mate"
// stops once it has one.
TEST(UciSession, MateScores) {
    struct Case {
        const char* fen;
        const char* go;
        const char* score;
        const char* best;  // "" when any move will do
    };
    const Case cases[] = {
        {"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", "go depth 4", "score mate 1 pv c1c8", "c1c8"},
        {"2q5/8/8/8/8/1k6/8/K7 b - - 0 1", "go mate 1", "score mate 1 pv c8c1", "c8c1"},
        {"7k/p4Q2/6K1/8/8/8/8/8 b - - 0 1", "go depth 4", "score mate -1 pv a7a", ""},
        // The mate comes on the line's last ply, beyond what the values at that depth show.
        {"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", "go depth 1", "score mate 1 pv c1c8", "c1c8"},
        {"kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", "go depth 4", "score mate 2 pv a1a6 b7a6 b6b7",
         "a1a6"},
        // This line ends in mate too, but the king has c1 instead of d3: no mate is claimed.
        {"3k1r2/2p2pN1/p4n1p/3p4/2n2Pb1/PrP1P1P1/2KB3P/8 b - - 1 24", "go depth 3",
         "score cp 1508 pv b3b2 c2d3 b2d2", ""},
    };
    for (const Case& c : cases) {
        Session s;
        s.send(std::string("position fen ") + c.fen);
        const auto reply = s.send(c.go);
        const auto infos = infoLines(reply);
        ASSERT_FALSE(infos.empty()) << c.fen;
        EXPECT_NE(infos.back().find(c.score), std::string::npos) << infos.back();
        EXPECT_TRUE(!*c.best || bestMove(reply.back()) == c.best) << reply.back();
    }
}

// "go infinite" and "go ponder" keep their move until "stop" or "ponderhit", even when the
// depth they were given is done; "isready" is answered meanwhile.
TEST(UciSession, InfiniteAndPonderWaitToBeTold) {
    Session s;
    s.send("position startpos");
    s.send("go infinite depth 2", false);
    ASSERT_FALSE(s.waitFor("info depth 2 ").empty());
    EXPECT_EQ(s.send("isready", false), (std::vector<std::string>{"readyok"}));
    EXPECT_TRUE(s.waitFor("bestmove", 0, 0s).empty());
    s.send("stop");
    EXPECT_FALSE(s.waitFor("bestmove").empty());

    const std::size_t from = s.count();
    s.send("go ponder depth 2", false);
    ASSERT_FALSE(s.waitFor("info depth 2 ", from).empty());
    EXPECT_TRUE(s.waitFor("bestmove", from, 0s).empty());
    s.send("ponderhit", false);
    EXPECT_FALSE(s.waitFor("bestmove", from).empty());
    s.end();
}

// movetime: the search ends by itself, cut by the clock in the middle of a depth (a stopped
// depth adds no depth or score of its own), and its reported times only grow. How long it took
// is the machine's business: a loaded machine reports other times.
TEST(UciSession, MovetimeIsHonoured) {
    Session s;
    s.send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const auto reply = s.send("go movetime 300");
    ASSERT_GE(reply.size(), 3u);
    EXPECT_FALSE(bestMove(reply.back()).empty());
    const std::string& last = reply[reply.size() - 2];
    EXPECT_TRUE(startsWith(last, "info nodes ")) << last;  // the end, without depth or score
    long long before = 0;
    for (const auto& info : infoLines(reply)) {
        EXPECT_GE(field(info, "time"), before) << info;
        before = field(info, "time");
    }
}

// Commands that need the position stop a running search first, which sends its move; so the
// input is never blocked. An option set meanwhile is checked at once and taken, in order, when
// the search is over; the search itself keeps the options it started with.
TEST(UciSession, CommandsDuringASearch) {
    // What a command sent during the search answers, without the search's own info lines.
    auto answers = [](std::vector<std::string> lines) {
        std::erase_if(lines, [](const std::string& l) { return startsWith(l, "info depth "); });
        return lines;
    };
    for (const char* interrupt : {"stop", "position startpos moves e2e4", "ucinewgame"}) {
        Session s;
        s.send("position startpos");
        s.send("go infinite", false);
        for (const char* later :
             {"setoption name Difficulty value 1", "setoption name Hash value 1",
              "setoption name Difficulty value 0"})
            EXPECT_TRUE(answers(s.send(later, false)).empty()) << later;
        for (const char* bad :
             {"setoption name Difficulty value 7", "setoption name Depth value 1"}) {
            const auto refused = answers(s.send(bad, false));
            ASSERT_EQ(refused.size(), 1u) << bad;
            EXPECT_TRUE(startsWith(refused[0], "info string error: ")) << refused[0];
        }
        EXPECT_EQ(answers(s.send("isready", false)), (std::vector<std::string>{"readyok"}));
        s.send(interrupt, false);
        EXPECT_FALSE(s.waitFor("bestmove").empty()) << interrupt;
        // Difficulty 0 (the last one set) searches one ply below each root move: depth 2.
        const auto infos = infoLines(s.send("go"));
        ASSERT_EQ(infos.size(), 1u) << interrupt;
        EXPECT_EQ(field(infos[0], "depth"), 2) << interrupt;
    }
}

// Hash sizes the transposition table, which is kept from search to search until "ucinewgame":
// the same search costs less with a larger table and less again the second time, and after
// "ucinewgame" it costs what it cost at first.
TEST(UciSession, HashSizesTheTableThatSearchesKeep) {
    auto nodesOf = [](const std::vector<std::string>& reply) {
        return field(infoLines(reply).back(), "nodes");
    };
    std::vector<long long> small, large;
    for (auto* nodes : {&small, &large}) {
        Session s;
        s.send("setoption name Threads value 1");
        s.send(nodes == &small ? "setoption name Hash value 1" : "setoption name Hash value 64");
        s.send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        nodes->push_back(nodesOf(s.send("go depth 5")));
        nodes->push_back(nodesOf(s.send("go depth 5")));
        s.send("ucinewgame");
        s.send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        nodes->push_back(nodesOf(s.send("go depth 5")));
    }
    EXPECT_LT(large[0], small[0]) << small[0] << " " << small[1] << " " << large[0] << " "
                                  << large[1];
    for (const auto& nodes : {small, large}) {
        EXPECT_LT(nodes[1], nodes[0]);
        EXPECT_EQ(nodes[2], nodes[0]);
    }
}

// "go nodes" ends the search close to its budget however many threads share it: within a small
// fixed slack per thread.
TEST(UciSession, NodesLimitHoldsOnManyThreads) {
    const int threads = std::min(8, varnel::uci::UciSession::maxThreads());
    Session s;
    s.send("setoption name Threads value " + std::to_string(threads));
    s.send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    for (const long long limit : {5000, 100000}) {
        const auto reply = s.send("go nodes " + std::to_string(limit));
        ASSERT_GE(reply.size(), 2u);
        EXPECT_FALSE(bestMove(reply.back()).empty());
        const long long nodes = field(reply[reply.size() - 2], "nodes");
        EXPECT_GE(nodes, limit);
        EXPECT_LE(nodes, limit + 2 * 256 * threads) << reply[reply.size() - 2];
    }
}

// "go perft" runs on the worker: a long count gives way to "stop" and to "quit".
TEST(UciSession, PerftObeysStopAndCountsPromotions) {
    Session s;
    s.send("position fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8");
    EXPECT_EQ(s.send("go perft 3").back(), "info string perft 3 nodes 54007");
    s.send("setoption name PerftEachPromotion value true");
    EXPECT_EQ(s.send("go perft 3").back(), "info string perft 3 nodes 62379");  // the table's
    s.send("go perft 9", false);
    EXPECT_EQ(s.send("isready", false), (std::vector<std::string>{"readyok"}));
    s.send("stop");
    EXPECT_FALSE(s.waitFor("info string perft stopped").empty());
    s.send("go perft 9", false);
    s.send("quit");
    EXPECT_FALSE(s.alive());
}

// The end of the input stops a search as "stop" does; the move is still sent.
TEST(UciSession, EndOfInputStopsTheSearch) {
    Session s;
    s.send("position startpos");
    s.send("go depth 64", false);
    s.end();
    EXPECT_FALSE(bestMove(s.lines().back()).empty());
}

TEST(UciSession, SpecialPositions) {
    Session s;
    // Mated: nothing to play.
    s.send("position startpos moves f2f3 e7e5 g2g4 d8h4");
    EXPECT_EQ(s.send("go").back(), "bestmove 0000");
    EXPECT_EQ(s.send("go depth 3").back(), "bestmove 0000");
    // Promotion letters: the move is written with q, and an underpromotion is kept.
    s.send("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(bestMove(s.send("go depth 2").back()), "a7a8q");
    s.send("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8n");
    const auto perft = s.send("go perft 1");
    EXPECT_EQ(perft.back(),
              "info string perft 1 nodes 5");  // a queen there would leave three king moves
}

// Searches with everything a GUI may send while they run: for ThreadSanitizer, which runs these
// cases too.
TEST(UciSession, BusySession) {
    Session s;
    s.send("setoption name Threads value 2");
    s.send("position startpos");
    s.send("go depth 64", false);
    s.send("setoption name Threads value 1", false);
    s.send("setoption name ShowRootValues value true", false);
    s.send("position startpos moves e2e4", false);
    s.send("go movetime 50", false);
    s.send("ucinewgame", false);
    s.send("go wtime 100 btime 100", false);
    s.send("go perft 6", false);
    s.send("position startpos moves d2d4", false);
    s.send("go infinite", false);
    s.send("ponderhit", false);
    s.send("quit", false);
    EXPECT_FALSE(s.alive());
    std::size_t moves = 0;
    for (const auto& line : s.lines()) moves += startsWith(line, "bestmove ");
    EXPECT_EQ(moves, 4u);  // each of the four searches sent its move
}

// A deeper search never takes a longer mate for a better one: once the mate in 2 is found,
// every deeper depth reports it.
TEST(UciSession, DeeperSearchesKeepTheShortestMate) {
    Session s;
    s.send("position fen 1K1Q4/6k1/4R3/6P1/3N2P1/P4P2/8/8 w - - 7 57");
    const auto infos = infoLines(s.send("go depth 7"));
    ASSERT_EQ(infos.size(), 7u);
    bool found = false;
    for (const auto& info : infos) {
        found = found || info.find(" score mate 2 ") != std::string::npos;
        if (found) {
            EXPECT_NE(info.find(" score mate 2 "), std::string::npos) << info;
        }
    }
    EXPECT_TRUE(found);
}

// A GUI waits for the bestmove of every go: limits out of range or unreadable are noted and
// the search still ends with exactly one bestmove.
TEST(UciSession, EveryGoEndsWithOneBestMove) {
    for (const char* go :
         {"go depth 0", "go depth -3", "go depth x movetime 50", "go nodes 0", "go depth 65"}) {
        Session s;
        s.send("position startpos");
        s.send(go, false);
        ASSERT_FALSE(s.waitFor("info depth 1 ").empty()) << go;
        s.send("stop");
        const auto lines = s.lines();
        EXPECT_TRUE(startsWith(lines.front(), "info string error: go ")) << lines.front();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const auto& l) { return startsWith(l, "bestmove "); }),
                  1)
            << go;
        EXPECT_FALSE(bestMove(lines.back()).empty()) << go;
    }
}

// What chess GUIs look for: MultiPV, Ponder, Move Overhead, register, upper-case promotion
// letters, seldepth and hashfull.
TEST(UciSession, WhatGuisExpect) {
    Session s;
    const auto hello = s.send("uci");
    for (const char* option : {"option name MultiPV type spin default 1 min 1 max 256",
                               "option name Ponder type check default false",
                               "option name Move Overhead type spin default 5 min 0 max 5000"})
        EXPECT_NE(std::find(hello.begin(), hello.end(), option), hello.end()) << option;
    for (const char* accepted :
         {"setoption name Ponder value true", "setoption name Move Overhead value 100",
          "setoption name MultiPV value 3"})
        EXPECT_TRUE(s.send(accepted).empty()) << accepted;
    EXPECT_EQ(s.send("register name A code B"),
              (std::vector<std::string>{"registration checking", "registration ok"}));

    // Three lines at each depth, numbered, best first, each from its own root move.
    s.send("position startpos moves e2e4");
    const auto infos = infoLines(s.send("go depth 3"));
    ASSERT_EQ(infos.size(), 9u);
    for (std::size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(field(infos[i], "depth"), static_cast<long long>(i / 3 + 1)) << infos[i];
        EXPECT_EQ(field(infos[i], "seldepth"), static_cast<long long>(i / 3 + 1)) << infos[i];
        EXPECT_EQ(field(infos[i], "multipv"), static_cast<long long>(i % 3 + 1)) << infos[i];
        EXPECT_GE(field(infos[i], "hashfull"), 0) << infos[i];
        if (i % 3 == 0) continue;
        EXPECT_LE(field(infos[i], "cp"), field(infos[i - 1], "cp")) << infos[i];
        const auto first = [](const std::string& l) { return l.substr(l.find(" pv ") + 4, 4); };
        EXPECT_NE(first(infos[i]), first(infos[i - 1])) << infos[i];
    }

    // A promotion letter in upper case, in a position's moves and in searchmoves.
    s.send("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8N");
    EXPECT_EQ(s.send("go perft 1").back(), "info string perft 1 nodes 5");
    s.send("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1");
    const auto searched = s.send("go depth 2 searchmoves a7a8Q");
    EXPECT_EQ(bestMove(searched.back()), "a7a8q");
    EXPECT_FALSE(startsWith(searched.front(), "info string")) << searched.front();
}

// Options set while a search runs are applied once it ends, each with the last value given:
// a thousand Hash values cost one, and a Hash that ends where it began keeps the table the
// search filled (the next search costs less than on a fresh table).
TEST(UciSession, OptionsSetDuringASearchTakeTheirLastValueOnce) {
    const char* position =
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    auto nodesOf = [](const std::vector<std::string>& reply) {
        return field(infoLines(reply).back(), "nodes");
    };
    Session s;
    s.send("setoption name Threads value 1");
    s.send(position);
    const long long fresh = nodesOf(s.send("go depth 4"));
    s.send("ucinewgame");
    s.send(position);
    const std::size_t from = s.count();
    s.send("go infinite", false);
    ASSERT_FALSE(s.waitFor("info depth 4 ", from).empty());
    for (int i = 0; i < 1000; ++i) s.send("setoption name Hash value 1", false);
    s.send("setoption name Hash value 16", false);
    s.send("stop");
    EXPECT_LT(nodesOf(s.send("go depth 4")), fresh);
}

// Under limits a position that repeats one of the game is a draw: with the black king having
// gone to a8 twice already, b8a8 is worth 0 and Black, a queen up, plays on instead. A plain go
// keeps the game's search, which knows no repetitions.
TEST(UciSession, RepeatingAPositionOfTheGameIsADraw) {
    Session s;
    s.send("setoption name ShowRootValues value true");
    s.send(
        "position fen k7/4K3/p7/4p3/3b2q1/8/1p6/8 w - - 0 66 moves e7e8 a8b8 e8e7 b8a8 e7e8 a8b8 "
        "e8e7");
    for (const char* go : {"go depth 1", "go depth 4", "go movetime 100"}) {
        const auto reply = s.send(go);
        EXPECT_NE(std::find(reply.begin(), reply.end(), "info string root b8a8 0"), reply.end())
            << go;
        EXPECT_NE(bestMove(reply.back()), "b8a8") << go;
    }
    const auto plain = s.send("go");
    EXPECT_EQ(std::find(plain.begin(), plain.end(), "info string root b8a8 0"), plain.end());
}
