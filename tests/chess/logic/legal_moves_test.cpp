// The fast list, the strict list, verifyLegality and isChecked.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board_test_access.hpp"
#include "chess/logic/ktBoard.h"

namespace {

std::string text(const ktPlainMove& m) {
    if (m.isPass()) return "pass";
    return ktGlobal::PosToString(m.from) + ktGlobal::PosToString(m.to);
}

std::vector<std::string> fastList(ktBoard& board, bool white) {
    ktMoveBuffer moves;
    board.findLegalMoves(white, moves);
    std::vector<std::string> names;
    for (const auto& m : moves) names.push_back(text(m));
    return names;
}

std::vector<std::string> strictList(ktBoard& board, bool white) {
    ktMoveBuffer moves;
    board.findStrictLegalMoves(white, moves);
    std::vector<std::string> names;
    for (const auto& m : moves) names.push_back(text(m));
    return names;
}

// The moves of the piece on one square, as a set of names.
std::set<std::string> movesFrom(const std::vector<std::string>& list, const std::string& from) {
    std::set<std::string> found;
    for (const auto& name : list) {
        if (name.compare(0, 2, from) == 0) found.insert(name);
    }
    return found;
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::optional<ktPlainMove> find(ktBoard& board, const std::string& name) {
    ktMoveBuffer moves;
    board.findLegalMoves(board.whiteTurnToMove(), moves);
    for (const auto& m : moves) {
        if (text(m) == name) return m;
    }
    return std::nullopt;
}

void play(ktBoard& board, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        const auto m = find(board, name);
        ASSERT_TRUE(m) << name;
        board.move(*m);
    }
}

}  // namespace

TEST(LegalMoves, StartPositionIsOrderedByFallingValueInGenerationOrder) {
    ktBoard board;
    ktMoveBuffer moves;
    board.findLegalMoves(true, moves);
    const std::vector<std::pair<std::string, int>> expected = {
        {"e2e4", 22}, {"b1c3", 20}, {"g1f3", 20}, {"c2c3", 15}, {"c2c4", 15},
        {"d2d3", 15}, {"d2d4", 15}, {"e2e3", 15}, {"f2f3", 15}, {"f2f4", 12},
        {"g2g4", 7},  {"a2a3", 5},  {"b2b3", 5},  {"g2g3", 5},  {"h2h3", 5},
        {"b1a3", 5},  {"g1h3", 5},  {"a2a4", 0},  {"b2b4", 0},  {"h2h4", 0}};
    std::vector<std::pair<std::string, int>> actual;
    for (const auto& m : moves) actual.emplace_back(text(m), m.positionalVal);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(strictList(board, true), fastList(board, true));

    // The shared face lists the same records in the same order.
    const auto records = board.findLegalMoves(true);
    ASSERT_EQ(records.size(), moves.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(ktGlobal::MoveToString(records[i]),
                  ktGlobal::PosToString(moves[i].from) + "->" + ktGlobal::PosToString(moves[i].to));
    }
}

TEST(LegalMoves, EnPassantFollowsOnlyTheLastMove) {
    ktBoard board = boardFromFen("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
    play(board, {"e2e4"});
    ktMoveBuffer moves;
    board.findLegalMoves(false, moves);
    const auto ep = std::find_if(moves.begin(), moves.end(), [](const ktPlainMove& m) {
        return m.kind == ktMoveKind::EnPassant;
    });
    ASSERT_NE(ep, moves.end());
    EXPECT_EQ(ep->from, 35);
    EXPECT_EQ(ep->to, 44);
    EXPECT_EQ(ep->positionalVal, 127);
    EXPECT_EQ(ep->attackingSquare, 36);
    EXPECT_EQ(moves[0].kind, ktMoveKind::EnPassant);  // captures come first

    play(board, {"e8e7", "e1e2"});
    EXPECT_FALSE(contains(fastList(board, false), "d4e3"));
}

// Pins, including the mended case: a piece of the attacker's colour between the pinned piece
// and the king blocks the line, so there is no pin.
TEST(LegalMoves, PinsKeepAPieceOnItsLineUnlessTheLineIsBlocked) {
    struct Case {
        const char* fen;
        std::set<std::string> rookMoves;
    };
    const Case cases[] = {
        {"4r2k/8/8/8/4R3/8/8/4K3 w - - 0 1", {"e4e2", "e4e3", "e4e5", "e4e6", "e4e7", "e4e8"}},
        {"4r2k/8/8/8/4R3/8/4n3/4K3 w - - 0 1",
         {"e4e2", "e4e3", "e4e5", "e4e6", "e4e7", "e4e8", "e4a4", "e4b4", "e4c4", "e4d4", "e4f4",
          "e4g4", "e4h4"}},
        // A second white piece on the line: neither is pinned.
        {"4r2k/8/8/8/4R3/8/4N3/4K3 w - - 0 1",
         {"e4e3", "e4e5", "e4e6", "e4e7", "e4e8", "e4a4", "e4b4", "e4c4", "e4d4", "e4f4", "e4g4",
          "e4h4"}},
    };
    for (const Case& c : cases) {
        ktBoard board = boardFromFen(c.fen);
        EXPECT_EQ(movesFrom(fastList(board, true), "e4"), c.rookMoves) << c.fen;
        EXPECT_EQ(movesFrom(strictList(board, true), "e4"), c.rookMoves) << c.fen;
    }
}

TEST(LegalMoves, ChecksLeaveOnlyAnswers) {
    struct Case {
        const char* fen;
        std::vector<std::string> strict;  // in list order
        bool checked;
    };
    const Case cases[] = {
        // One checker on a line: block it or move the king (e2 stays on the line).
        {"4r2k/8/8/8/R7/8/8/4K3 w - - 0 1", {"a4e4", "e1d1", "e1d2", "e1f1", "e1f2"}, true},
        // Double check: king moves only.
        {"4r2k/8/8/8/8/3n4/8/R3K3 w - - 0 1", {"e1d1", "e1d2", "e1f1"}, true},
        // Double check with no king move: mate.
        {"4k3/8/8/8/8/8/5nPP/4r2K w - - 0 1", {}, true},
        // Fool's mate.
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", {}, true},
        // Stalemate: no move, no check.
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}, false},
        // Mended: taking the checking pawn en passant answers the check too.
        {"4k3/8/8/3Pp3/3K4/8/8/8 w - e6 0 1",
         {"d5e6", "d4e5", "d4c3", "d4d3", "d4e3", "d4c4", "d4e4", "d4c5"},
         true},
    };
    for (const Case& c : cases) {
        ktBoard board = boardFromFen(c.fen);
        const bool white = board.whiteTurnToMove();
        EXPECT_EQ(board.isChecked(white), c.checked) << c.fen;
        auto sorted = [](std::vector<std::string> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        EXPECT_EQ(sorted(strictList(board, white)), sorted(c.strict)) << c.fen;
        if (c.strict.empty()) {
            EXPECT_EQ(fastList(board, white), std::vector<std::string>{"pass"}) << c.fen;
        }
    }
}

TEST(LegalMoves, KingSafetyIgnoresPawnsInTheFastListOnly) {
    // The black pawn on d3 guards e2 (diagonally) and blocks nothing on d2 (its step square).
    ktBoard board = boardFromFen("4k3/8/8/8/8/3p4/8/4K3 w - - 0 1");
    const auto fast = fastList(board, true);
    const auto strict = strictList(board, true);
    EXPECT_TRUE(contains(fast, "e1e2"));
    EXPECT_FALSE(contains(strict, "e1e2"));
    EXPECT_TRUE(contains(fast, "e1d2"));
    EXPECT_TRUE(contains(strict, "e1d2"));
}

TEST(LegalMoves, CastlingConditions) {
    struct Case {
        const char* fen;
        bool fastShort, fastLong, strictShort, strictLong;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true, true, true},
        {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, false, false, false},  // in check
        {"5rk1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true, false, true},     // f1 attacked
        {"1k4r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true, false, true},    // g1 attacked
        {"3r2k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false, true, false},    // d1 attacked
        {"2r3k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false, true, false},    // c1 attacked
        {"1r4k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true, true, true},      // only b1
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", true, false, true, false},     // b1 occupied
        {"4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", false, true, false, true},     // g1 occupied
        {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", false, true, false, true},       // h-rook moved
        // Pawns guard squares without being able to move there: only the strict list sees it.
        {"4k3/8/8/8/8/8/7p/R3K2R w KQ - 0 1", true, true, false, true},    // g1 guarded
        {"4k3/8/8/8/8/8/4p3/R3K2R w KQ - 0 1", true, true, false, false},  // d1 and f1
    };
    for (const Case& c : cases) {
        ktBoard board = boardFromFen(c.fen);
        const auto fast = fastList(board, true);
        const auto strict = strictList(board, true);
        EXPECT_EQ(contains(fast, "e1g1"), c.fastShort) << c.fen;
        EXPECT_EQ(contains(fast, "e1c1"), c.fastLong) << c.fen;
        EXPECT_EQ(contains(strict, "e1g1"), c.strictShort) << c.fen;
        EXPECT_EQ(contains(strict, "e1c1"), c.strictLong) << c.fen;
    }
}

TEST(LegalMoves, RookCapturedOnItsCornerEndsCastlingThoughTheCountersStayClear) {
    ktBoard board = boardFromFen("4k3/8/8/8/8/8/6b1/R3K2R b KQ - 0 1");
    play(board, {"g2h1"});
    EXPECT_TRUE(board.shortCastlingRights(true));
    EXPECT_FALSE(contains(fastList(board, true), "e1g1"));
    EXPECT_TRUE(contains(fastList(board, true), "e1c1"));
}

// The counters alone would let a second rook brought to the emptied corner castle; a take-back
// of the capture gives the right back.
TEST(LegalMoves, ARookBroughtToTheCornerOfACapturedRookCannotCastle) {
    ktBoard board = boardFromFen("4k3/8/8/8/8/5b2/8/R3K2R b KQ - 0 1");
    const auto before = ktBoardTestAccess::state(board);
    play(board, {"f3h1", "a1a3", "h1b7", "a3h3", "e8d8", "h3h1", "d8e8"});
    EXPECT_FALSE(contains(fastList(board, true), "e1g1"));
    EXPECT_FALSE(contains(strictList(board, true), "e1g1"));
    EXPECT_EQ(board.toFen(), "4k3/1b6/8/8/8/8/8/4K2R w - - 0 1");
    for (int i = 0; i < 7; ++i) board.revert();
    EXPECT_EQ(ktBoardTestAccess::state(board), before);
    EXPECT_TRUE(contains(fastList(board, true), "e1g1"));
}

// A right once lost stays lost however long the game: the counters do not wrap.
TEST(LegalMoves, CastlingStaysLostAfterHundredsOfKingMoves) {
    ktBoard board = boardFromFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    const auto before = ktBoardTestAccess::state(board);
    for (int round = 0; round < 128; ++round) play(board, {"e1d1", "e8d8", "d1e1", "d8e8"});
    EXPECT_FALSE(contains(strictList(board, true), "e1g1"));
    EXPECT_FALSE(board.shortCastlingRights(true));
    for (int i = 0; i < 4 * 128; ++i) board.revert();
    EXPECT_EQ(ktBoardTestAccess::state(board), before);
    EXPECT_TRUE(contains(strictList(board, true), "e1g1"));
}

// Mended verifyLegality: every move is made and tested against a plain attack test.
TEST(LegalMoves, VerifyLegalityTestsEveryMoveByMakingIt) {
    struct Case {
        const char* fen;
        const char* move;
        bool legal;
    };
    const Case cases[] = {
        // En passant that uncovers a rook on the rank: the fast list cannot see it.
        {"8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1", "b5c6", false},
        {"8/8/8/1Pp4r/K7/8/8/4k3 w - c6 0 1", "b5c6", true},
        // A king move that uncovers check still may not step next to a guarding pawn.
        {"4k3/2p5/4K3/8/8/8/8/4R3 w - - 0 1", "e6d6", false},
        {"4k3/2p5/4K3/8/8/8/8/4R3 w - - 0 1", "e6f6", true},
        // In check from d1: the king may not take the defended rook nor step back along the
        // rank, which the fast list cannot see because the rook's ray ends at the king.
        {"3rk3/8/8/8/8/8/8/3rK3 w - - 0 1", "e1d1", false},
        {"3rk3/8/8/8/8/8/8/3rK3 w - - 0 1", "e1f1", false},
        {"3rk3/8/8/8/8/8/8/3rK3 w - - 0 1", "e1e2", true},
    };
    for (const Case& c : cases) {
        ktBoard board = boardFromFen(c.fen);
        const auto m = find(board, c.move);
        ASSERT_TRUE(m) << c.fen << " " << c.move;
        const auto before = ktBoardTestAccess::state(board);
        EXPECT_EQ(board.verifyLegality(*m), c.legal) << c.fen << " " << c.move;
        EXPECT_EQ(board.verifyLegality(ktToRecord(*m)), c.legal) << c.fen << " " << c.move;
        EXPECT_EQ(ktBoardTestAccess::state(board), before) << c.fen;
        EXPECT_EQ(contains(strictList(board, true), c.move), c.legal) << c.fen << " " << c.move;
    }
    ktBoard board;
    EXPECT_FALSE(board.verifyLegality(ktPassMove));
    EXPECT_FALSE(board.verifyLegality(ktMakePassMove()));
    EXPECT_FALSE(board.verifyLegality(nullptr));
}

TEST(LegalMoves, VerifyLegalityJudgesTheMoverWhoeverIsToMove) {
    // White to move, but a black king move into the white rook's file is still refused.
    ktBoard board = boardFromFen("3k4/8/8/8/8/8/8/4RK2 w - - 0 1");
    EXPECT_FALSE(board.verifyLegality(ktPlainMove{.from = 3, .to = 4}));
    EXPECT_TRUE(board.verifyLegality(ktPlainMove{.from = 3, .to = 2}));
}

// Mended isChecked: an attacker counts even when it is pinned or its own side is in check.
TEST(LegalMoves, IsCheckedUsesThePlainAttackTest) {
    // The black knight on d3 is pinned to its king by the bishop on b1, and still gives check.
    ktBoard pinned = boardFromFen("8/8/8/5k2/8/3n4/8/1B2K3 w - - 0 1");
    EXPECT_TRUE(pinned.isChecked(true));
    EXPECT_FALSE(pinned.isChecked(false));

    // Both kings attacked (as in the middle of a legality test).
    ktBoard::Squares squares{};
    squares[0] = -6;  // black king a8
    squares[56] = 2;  // white rook a1
    squares[4] = -2;  // black rook e8
    squares[60] = 6;  // white king e1
    ktBoard both(squares);
    EXPECT_TRUE(both.isChecked(true));
    EXPECT_TRUE(both.isChecked(false));

    ktBoard start;
    EXPECT_FALSE(start.isChecked(true));
    EXPECT_FALSE(start.isChecked(false));
}
