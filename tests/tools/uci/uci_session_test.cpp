#include "tools/uci/uci_session.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>

#include "chess/ai/search/ktReferenceSearch.h"
#include "chess/ai/search/ktRootSearch.h"
#include "chess/notation/ktCoordinateMove.h"

namespace {

// A session whose replies are collected; Send returns the replies that one line produced
// (waiting for a search it started).
class Session {
  public:
    Session()
        : _session([this](std::string_view line) {
              std::lock_guard lock(_mutex);
              _lines.emplace_back(line);
          }) {}

    std::vector<std::string> Send(const std::string& line, bool waitForSearch = true) {
        const std::size_t before = Count();
        _alive = _session.handleLine(line);
        if (waitForSearch) _session.waitForSearch();
        std::lock_guard lock(_mutex);
        return {_lines.begin() + static_cast<std::ptrdiff_t>(before), _lines.end()};
    }
    bool alive() const { return _alive; }

  private:
    std::size_t Count() {
        std::lock_guard lock(_mutex);
        return _lines.size();
    }
    std::mutex _mutex;
    std::vector<std::string> _lines;
    varnel::uci::UciSession _session;
    bool _alive = true;
};

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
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
    EXPECT_EQ(s.Send("isready"), (std::vector<std::string>{"readyok"}));
    EXPECT_TRUE(s.Send("setoption name Threads value 2").empty());
    EXPECT_TRUE(s.Send("setoption name difficulty value 1").empty());
    for (const char* bad :
         {"setoption name Threads value 0", "setoption name Difficulty value 4",
          "setoption name ShowRootValues value yes", "setoption name Hash value 16", "xyzzy",
          "position fen rubbish", "position startpos moves e2e5", "go depth nine"}) {
        const auto reply = s.Send(bad);
        ASSERT_EQ(reply.size(), 1u) << bad;
        EXPECT_TRUE(StartsWith(reply.front(), "info string error: "))
            << bad << " -> " << reply.front();
    }
    s.Send("quit");
    EXPECT_FALSE(s.alive());
}

// A GUI-style game: the engine answers each position with a legal move, its info line carries
// depth, nodes, nps, time and score, and ShowRootValues lists every root move in final order.
TEST(UciSession, PlaysAGameAndReportsRootValues) {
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
        EXPECT_TRUE(StartsWith(reply[0], "info depth 3 nodes ")) << reply[0];
        EXPECT_NE(reply[0].find(" nps "), std::string::npos);
        EXPECT_NE(reply[0].find(" time "), std::string::npos);
        EXPECT_NE(reply[0].find(" score cp "), std::string::npos);
        ASSERT_TRUE(StartsWith(reply[1], "bestmove "));
        moves.append(" ").append(reply[1], 9);
    }
    EXPECT_EQ(s.Send("position startpos moves" + moves).size(), 0u) << moves;

    // The reported root values are the reference search's, best first for the side to move.
    s.Send("setoption name ShowRootValues value true");
    s.Send("position startpos moves e2e4");
    const auto reply = s.Send("go depth 3");
    ktBoard board;
    ktMakeCoordinateMove(board, *ktReadCoordinateMove(board, "e2e4"));
    ktBoard::MoveList expected = board.findStrictLegalMoves(false);
    ktSearchRootMovesReference(board, expected, false, {2, 2, 2});
    ktSortMovesOnBoardValue(expected, false);
    ASSERT_EQ(reply.size(), expected.size() + 2);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(reply[i + 1], "info string root " +
                                    ktCoordinateText(board, ktToPlain(*expected[i])) + " " +
                                    std::to_string(expected[i]->val));
    }
    EXPECT_EQ(reply.back(), "bestmove " + ktCoordinateText(board, ktToPlain(*expected.front())));
    // Black's score is reported from Black's side.
    EXPECT_NE(reply.front().find(" score cp " + std::to_string(-expected.front()->val / 10)),
              std::string::npos)
        << reply.front();
}

TEST(UciSession, SpecialPositions) {
    Session s;
    // Mated: nothing to play.
    s.Send("position startpos moves f2f3 e7e5 g2g4 d8h4");
    EXPECT_EQ(s.Send("go").back(), "bestmove 0000");
    // Promotion letters: the move is written with q, and an underpromotion is kept.
    s.Send("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(s.Send("go depth 2").back(), "bestmove a7a8q");
    s.Send("position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8n");
    const auto perft = s.Send("go perft 1");
    EXPECT_EQ(perft.back(),
              "info string perft 1 nodes 5");  // a queen there would leave three king moves
}

TEST(UciSession, StopEndsADeepSearchWithABestMove) {
    Session s;
    s.Send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    s.Send("go depth 12", false);
    EXPECT_EQ(s.Send("isready", false), (std::vector<std::string>{"readyok"}));
    const auto reply = s.Send("stop");
    ASSERT_FALSE(reply.empty());
    EXPECT_TRUE(StartsWith(reply.back(), "bestmove ")) << reply.back();
}
