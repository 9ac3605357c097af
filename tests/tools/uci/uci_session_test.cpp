#include "tools/uci/uci_session.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sstream>

#include "chess/ai/search/ktReferenceSearch.h"
#include "chess/ai/search/ktRootSearch.h"
#include "chess/notation/ktCoordinateMove.h"

namespace {

using namespace std::chrono_literals;

// A session whose replies are collected. Send returns the replies that one line produced, after
// the job it started has finished by itself (or at once, when told not to wait); WaitFor waits,
// bounded in time, for a reply line that starts with a prefix.
class Session {
  public:
    Session()
        : _session([this](std::string_view line) {
              std::lock_guard lock(_mutex);
              _lines.emplace_back(line);
              _arrived.notify_all();
          }) {}

    std::vector<std::string> Send(const std::string& line, bool waitForJob = true) {
        const std::size_t before = Count();
        _alive = _session.handleLine(line);
        if (waitForJob) _session.waitForJob();
        std::lock_guard lock(_mutex);
        return {_lines.begin() + static_cast<std::ptrdiff_t>(before), _lines.end()};
    }

    // The first line from position `from` on that starts with prefix, or "" after the timeout.
    std::string WaitFor(const std::string& prefix, std::size_t from = 0,
                        std::chrono::seconds timeout = 30s) {
        std::unique_lock lock(_mutex);
        std::string found;
        _arrived.wait_for(lock, timeout, [&] {
            for (std::size_t i = from; i < _lines.size(); ++i) {
                if (_lines[i].rfind(prefix, 0) == 0) {
                    found = _lines[i];
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    std::vector<std::string> Lines() {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    std::size_t Count() {
        std::lock_guard lock(_mutex);
        return _lines.size();
    }
    void End() { _session.stopJob(); }  // what the program does when its input ends
    bool alive() const { return _alive; }

  private:
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::vector<std::string> _lines;
    varnel::uci::UciSession _session;
    bool _alive = true;
};

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The move of a "bestmove" line, without the ponder move.
std::string BestMove(const std::string& line) {
    std::istringstream words(line);
    std::string keyword, move;
    words >> keyword >> move;
    return keyword == "bestmove" ? move : "";
}

// The number after `key` in an info line, or -1.
long long Field(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(" " + key + " ");
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + key.size() + 2));
}

std::vector<std::string> InfoLines(const std::vector<std::string>& lines) {
    std::vector<std::string> infos;
    for (const auto& l : lines) {
        if (StartsWith(l, "info depth ") && l.find(" score ") != std::string::npos)
            infos.push_back(l);
    }
    return infos;
}

}  // namespace

TEST(UciSession, HandshakeAndOptions) {
    Session s;
    const auto hello = s.Send("uci");
    ASSERT_GE(hello.size(), 3u);
    EXPECT_TRUE(StartsWith(hello.front(), "id name Varnel"));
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
    EXPECT_EQ(s.Send("isready"), (std::vector<std::string>{"readyok"}));
    EXPECT_TRUE(s.Send("setoption name Threads value 1").empty());
    EXPECT_TRUE(s.Send("setoption name difficulty value 1").empty());
    // debug is accepted, and unknown words before a command are skipped.
    EXPECT_TRUE(s.Send("debug on").empty());
    EXPECT_EQ(s.Send("joho isready"), (std::vector<std::string>{"readyok"}));
    for (const char* bad :
         {"setoption name Threads value 0", "setoption name Difficulty value 4",
          "setoption name Threads value 100000", "setoption name ShowRootValues value yes",
          "setoption name Hash value 16", "xyzzy", "position fen rubbish",
          "position startpos moves e2e5", "go depth nine", "debug maybe"}) {
        const auto reply = s.Send(bad);
        ASSERT_EQ(reply.size(), 1u) << bad;
        EXPECT_TRUE(StartsWith(reply.front(), "info string error: "))
            << bad << " -> " << reply.front();
    }
    s.Send("quit");
    EXPECT_FALSE(s.alive());
}

// A GUI-style game with plain "go": the engine plays as the game does at its Difficulty, its
// info line carries depth, nodes, nps, time, score and pv, and ShowRootValues lists every root
// move in final order with the reference search's values.
TEST(UciSession, PlainGoKeepsTheDifficultySearch) {
    Session s;
    s.Send("uci");
    s.Send("setoption name Difficulty value 1");
    s.Send("ucinewgame");
    std::string moves;
    for (int turn = 0; turn < 6; ++turn) {
        std::string position = "position startpos";
        if (!moves.empty()) position.append(" moves").append(moves);
        s.Send(position);
        const auto reply = s.Send("go");
        ASSERT_EQ(reply.size(), 2u);
        EXPECT_TRUE(StartsWith(reply[0], "info depth 3 seldepth 3 nodes ")) << reply[0];
        for (const char* key : {" nps ", " time ", " score cp ", " pv "})
            EXPECT_NE(reply[0].find(key), std::string::npos) << key;
        const std::string move = BestMove(reply[1]);
        ASSERT_FALSE(move.empty());
        // The line starts with the move played.
        EXPECT_NE(reply[0].find(" pv " + move), std::string::npos) << reply[0];
        moves.append(" ").append(move);
    }
    EXPECT_EQ(s.Send("position startpos moves" + moves).size(), 0u) << moves;

    s.Send("setoption name ShowRootValues value true");
    s.Send("position startpos moves e2e4");
    const auto reply = s.Send("go");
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
    EXPECT_EQ(BestMove(reply.back()), ktCoordinateText(board, ktToPlain(*expected.front())));
    // Black's score is reported from Black's side.
    EXPECT_NE(reply.front().find(" score cp " + std::to_string(-expected.front()->val / 10)),
              std::string::npos)
        << reply.front();
}

// "go depth N" deepens one depth at a time and reports each; searchmoves restricts the root.
TEST(UciSession, DepthAndSearchMoves) {
    Session s;
    s.Send("position startpos");
    const auto infos = InfoLines(s.Send("go depth 4"));
    ASSERT_EQ(infos.size(), 4u);
    for (int depth = 1; depth <= 4; ++depth) {
        EXPECT_EQ(Field(infos[depth - 1], "depth"), depth);
        EXPECT_EQ(Field(infos[depth - 1], "seldepth"), depth);
    }
    for (const char* go : {"go searchmoves a2a3 h2h3 depth 3", "go searchmoves a2a3 h2h3",
                           "go depth 2 searchmoves h2h3 e2e5 a2a3"}) {
        const std::string move = BestMove(s.Send(go).back());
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
    };
    for (const Case& c : cases) {
        Session s;
        s.Send(std::string("position fen ") + c.fen);
        const auto reply = s.Send(c.go);
        const auto infos = InfoLines(reply);
        ASSERT_FALSE(infos.empty()) << c.fen;
        EXPECT_NE(infos.back().find(c.score), std::string::npos) << infos.back();
        EXPECT_TRUE(!*c.best || BestMove(reply.back()) == c.best) << reply.back();
    }
}

// "go infinite" and "go ponder" keep their move until "stop" or "ponderhit", even when the
// depth they were given is done; "isready" is answered meanwhile.
TEST(UciSession, InfiniteAndPonderWaitToBeTold) {
    Session s;
    s.Send("position startpos");
    s.Send("go infinite depth 2", false);
    ASSERT_FALSE(s.WaitFor("info depth 2 ").empty());
    EXPECT_EQ(s.Send("isready", false), (std::vector<std::string>{"readyok"}));
    EXPECT_TRUE(s.WaitFor("bestmove", 0, 0s).empty());
    s.Send("stop");
    EXPECT_FALSE(s.WaitFor("bestmove").empty());

    const std::size_t from = s.Count();
    s.Send("go ponder depth 2", false);
    ASSERT_FALSE(s.WaitFor("info depth 2 ", from).empty());
    EXPECT_TRUE(s.WaitFor("bestmove", from, 0s).empty());
    s.Send("ponderhit", false);
    EXPECT_FALSE(s.WaitFor("bestmove", from).empty());
    s.End();
}

// movetime: the move comes when the time is up, as the reported time shows; a stopped depth
// adds no depth or score of its own.
TEST(UciSession, MovetimeIsHonoured) {
    Session s;
    s.Send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const auto reply = s.Send("go movetime 300");
    ASSERT_GE(reply.size(), 3u);
    EXPECT_FALSE(BestMove(reply.back()).empty());
    const std::string& last = reply[reply.size() - 2];
    EXPECT_TRUE(StartsWith(last, "info nodes ")) << last;  // the end, without depth or score
    EXPECT_GE(Field(last, "time"), 290);
    EXPECT_LE(Field(last, "time"), 300 + 200);
    for (const auto& info : InfoLines(reply)) EXPECT_LE(Field(info, "time"), 300);
}

// Commands that need the position stop a running search first, which sends its move; so the
// input is never blocked. Options wait for the end of a search.
TEST(UciSession, CommandsDuringASearch) {
    Session s;
    s.Send("position startpos");
    for (const char* interrupt : {"position startpos moves e2e4", "ucinewgame", "go depth 1"}) {
        const std::size_t from = s.Count();
        s.Send("go infinite", false);
        const auto refused = s.Send("setoption name Threads value 1", false);
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_TRUE(StartsWith(refused[0], "info string error: option \"Threads\" not changed"));
        s.Send(interrupt, false);
        EXPECT_FALSE(s.WaitFor("bestmove", from).empty()) << interrupt;
        EXPECT_EQ(s.Send("isready", false), (std::vector<std::string>{"readyok"}));
        s.End();
    }
    // Between searches the option is taken.
    EXPECT_TRUE(s.Send("setoption name Threads value 1").empty());
}

// "go perft" runs on the worker: a long count gives way to "stop" and to "quit".
TEST(UciSession, PerftObeysStopAndCountsPromotions) {
    Session s;
    s.Send("position fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8");
    EXPECT_EQ(s.Send("go perft 3").back(), "info string perft 3 nodes 54007");
    s.Send("setoption name PerftEachPromotion value true");
    EXPECT_EQ(s.Send("go perft 3").back(), "info string perft 3 nodes 62379");  // the table's
    s.Send("go perft 9", false);
    EXPECT_EQ(s.Send("isready", false), (std::vector<std::string>{"readyok"}));
    s.Send("stop");
    EXPECT_FALSE(s.WaitFor("info string perft stopped").empty());
    s.Send("go perft 9", false);
    s.Send("quit");
    EXPECT_FALSE(s.alive());
}

// The end of the input stops a search as "stop" does; the move is still sent.
TEST(UciSession, EndOfInputStopsTheSearch) {
    Session s;
    s.Send("position startpos");
    s.Send("go depth 64", false);
    s.End();
    EXPECT_FALSE(BestMove(s.Lines().back()).empty());
}

TEST(UciSession, SpecialPositions) {
    Session s;
    // Mated: nothing to play.
    s.Send("position startpos moves f2f3 e7e5 g2g4 d8h4");
    EXPECT_EQ(s.Send("go").back(), "bestmove 0000");
    EXPECT_EQ(s.Send("go depth 3").back(), "bestmove 0000");
    // Promotion letters: the move is written with q, and an underpromotion is kept.
    s.Send("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(BestMove(s.Send("go depth 2").back()), "a7a8q");
    s.Send("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8n");
    const auto perft = s.Send("go perft 1");
    EXPECT_EQ(perft.back(),
              "info string perft 1 nodes 5");  // a queen there would leave three king moves
}

// Searches with everything a GUI may send while they run: for ThreadSanitizer, which runs these
// cases too.
TEST(UciSession, BusySession) {
    Session s;
    s.Send("setoption name Threads value 2");
    s.Send("position startpos");
    s.Send("go depth 64", false);
    s.Send("setoption name Threads value 1", false);
    s.Send("setoption name ShowRootValues value true", false);
    s.Send("position startpos moves e2e4", false);
    s.Send("go movetime 50", false);
    s.Send("ucinewgame", false);
    s.Send("go wtime 100 btime 100", false);
    s.Send("go perft 6", false);
    s.Send("position startpos moves d2d4", false);
    s.Send("go infinite", false);
    s.Send("ponderhit", false);
    s.Send("quit", false);
    EXPECT_FALSE(s.alive());
    std::size_t moves = 0;
    for (const auto& line : s.Lines()) moves += StartsWith(line, "bestmove ");
    EXPECT_EQ(moves, 4u);  // each of the four searches sent its move
}
