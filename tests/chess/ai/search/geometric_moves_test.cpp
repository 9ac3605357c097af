#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "chess/ai/search/ktEvalTerms.h"
#include "chess/ai/search/ktGeometricMoves.h"
#include "chess/ai/search/ktStalemate.h"
#include "search_positions.hpp"

namespace {

// The en-passant victim as the search computes it: the pawn that just stepped twice.
std::uint8_t EnPassantVictim(const ktBoard& board, const ktPlainMove* last) {
    if (!last || last->isPass() || std::abs(board.squares[last->to]) != 1 ||
        std::abs(last->from - last->to) != 16) {
        return ktGlobal::NoSquare;
    }
    return last->to;
}

// Compares the geometric moves of both sides with the generator's list: every listed move is
// among them, every sure one is listed, and each score change is what making the move does.
void ExpectConsistent(ktBoard& board, const ktPlainMove* last, const std::string& where,
                      int& stalemates) {
    for (bool white : {true, false}) {
        // The side that just stepped twice is never asked in a search (the other side moves
        // next, or the pass move comes in between), and the generator would offer it odd moves.
        if (white != board.whiteTurnToMove() && EnPassantVictim(board, last) != ktGlobal::NoSquare)
            continue;
        ktGeometricQuery query;
        query.white = white;
        query.longRight = board.longCastlingRights(white);
        query.shortRight = board.shortCastlingRights(white);
        query.longAllowed = board.longCastlingAllowed(white);
        query.shortAllowed = board.shortCastlingAllowed(white);
        query.enPassantVictim = EnPassantVictim(board, last);
        ktGeometricMoves geo;
        ktFindGeometricMoves(board.squares, query, geo);
        ktMoveBuffer listed;
        board.findLegalMoves(white, listed);

        // What the stalemate shortcut relies on: the geometry's check is the board's, a sure
        // move it calls legal is, and it never rules out a stalemate that the plain test finds.
        EXPECT_EQ(geo.inCheck, board.isChecked(white)) << where;
        ktMoveBuffer strict;
        board.findStrictLegalMoves(white, strict);
        EXPECT_TRUE(!geo.surelyLegal || !strict.empty()) << where;
        if (ktIsStalemated(board, white, strict)) {
            EXPECT_TRUE(ktMayBeStalemated(board.squares, query)) << where;
            ++stalemates;
        }
        ktGeometricSummary summary;
        ktSummariseGeometricMoves(board.squares, query, INT64_MAX, summary);
        EXPECT_EQ(summary.inCheck, geo.inCheck) << where;
        EXPECT_EQ(summary.surelyLegal, geo.surelyLegal) << where;

        auto inGeo = [&](const ktPlainMove& m) {
            for (std::size_t i = 0; i < geo.moves.size(); ++i) {
                if (geo.moves[i].sameMove(m)) return true;
            }
            return false;
        };
        for (const ktPlainMove& m : listed) {
            if (!m.isPass()) {
                EXPECT_TRUE(inGeo(m)) << where << (white ? " white " : " black ")
                                      << "listed move missing: " << ktGlobal::PosToString(m.from)
                                      << ktGlobal::PosToString(m.to);
            }
        }
        const std::int32_t before = board.Evaluate();
        for (std::size_t i = 0; i < geo.moves.size(); ++i) {
            const ktPlainMove& m = geo.moves[i];
            const bool isListed = std::any_of(listed.begin(), listed.end(),
                                              [&](const ktPlainMove& l) { return l.sameMove(m); });
            if (geo.sure[i]) {
                EXPECT_TRUE(isListed) << where << (white ? " white " : " black ")
                                      << "sure move not listed: " << ktGlobal::PosToString(m.from)
                                      << ktGlobal::PosToString(m.to);
            }
            if (m.kind == ktMoveKind::Castling) continue;
            // The score change is exact when the board's turn is the mover's (the castled flag
            // goes to the board's side only for castling, which is scored by making it).
            board.move(m);
            EXPECT_EQ(geo.gain[i], (white ? 1 : -1) * (board.Evaluate() - before)) << where;
            board.revert();
        }
        EXPECT_EQ(geo.sureCount, static_cast<std::size_t>(std::count(
                                     geo.sure.begin(), geo.sure.begin() + geo.moves.size(), true)));
    }
}

}  // namespace

TEST(GeometricMoves, AgreeWithTheGeneratorAlongRandomGames) {
    std::vector<std::string> starts = SearchTestPositions();
    std::mt19937 random(11);
    int positions = 0;
    int stalemates = 0;
    for (const std::string& fen : starts) {
        std::string error;
        std::optional<ktBoard> start = ktBoard::fromFen(fen, error);
        ASSERT_TRUE(start) << fen;
        for (int game = 0; game < 6; ++game) {
            ktBoard board = *start;
            ktPlainMove last = ktPassMove;
            bool hasLast = false;
            // A FEN's en-passant square stands for a last move this test does not know.
            std::istringstream fields(fen);
            std::string placement, side, castling, passant;
            fields >> placement >> side >> castling >> passant;
            const bool fenPassant = passant != "-";
            for (int ply = 0; ply < 80; ++ply) {
                if (hasLast || !fenPassant) {
                    ExpectConsistent(board, hasLast ? &last : nullptr,
                                     fen + " ply " + std::to_string(ply), stalemates);
                    ++positions;
                }
                // Mostly legal play; now and then a move from the fast list, king captures and
                // all, as the search meets them.
                ktMoveBuffer moves;
                if (random() % 4 == 0)
                    board.findLegalMoves(board.whiteTurnToMove(), moves);
                else
                    board.findStrictLegalMoves(board.whiteTurnToMove(), moves);
                if (moves.empty()) break;
                last = moves[random() % moves.size()];
                board.move(last);
                hasLast = true;
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
    EXPECT_GT(positions, 5000);
    EXPECT_GT(stalemates, 0);
}

// The stalemate shortcut beside the plain test where the shortcut must look further: moves of
// pinned pieces, an en-passant capture as the only candidate, a lone king.
TEST(GeometricMoves, StalemateShortcutAgreesWithThePlainTest) {
    struct Case {
        const char* fen;
        bool stalemated;
        bool mayBe;  // what the geometry leaves open
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, false},
        {"3r1rk1/pp3p2/7p/n1p1p3/8/8/5q2/7K w - - 0 36", true, true},  // the queen took on f2
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", true, true},
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", false, false},     // mate, not stalemate
        {"k7/8/1K6/8/8/8/8/2Q5 b - - 0 1", false, false},     // the king has a free square
        {"8/8/8/8/4b3/6p1/5kN1/7K w - - 0 1", true, true},    // the knight is pinned
        {"8/8/8/8/4b3/6p1/5kB1/7K w - - 0 1", false, true},   // the bishop moves along the pin
        {"8/1k6/1n6/KPp4r/7r/8/8/8 w - c6 0 2", true, true},  // en passant would expose the king
        {"8/1k6/1n6/KPp5/7r/8/8/8 w - c6 0 2", false, true},  // here it is legal
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<ktBoard> board = ktBoard::fromFen(c.fen, error);
        ASSERT_TRUE(board) << c.fen << ": " << error;
        const bool white = board->whiteTurnToMove();
        ktGeometricQuery query;
        query.white = white;
        ktMoveBuffer scratch;
        EXPECT_EQ(ktIsStalemated(*board, white, scratch), c.stalemated) << c.fen;
        EXPECT_EQ(ktMayBeStalemated(board->squares, query), c.mayBe) << c.fen;
    }
}

// A rook taken on its corner ends castling for the generator while the score keeps the right:
// the geometric moves follow the generator, and another rook brought to the corner cannot castle.
TEST(GeometricMoves, AgreeWithTheGeneratorAfterARookIsTakenOnItsCorner) {
    std::string error;
    std::optional<ktBoard> board = ktBoard::fromFen("4k3/8/8/8/8/5b2/8/R3K2R b KQ - 0 1", error);
    ASSERT_TRUE(board) << error;
    ktPlainMove last = ktPassMove;
    int stalemates = 0;
    for (auto [from, to] : {std::pair{45, 63}, {56, 40}, {63, 9}, {40, 47}, {4, 3}, {47, 63}}) {
        last = {.from = static_cast<std::uint8_t>(from), .to = static_cast<std::uint8_t>(to)};
        board->move(last);
        ExpectConsistent(*board, &last, "after " + ktGlobal::MoveToString(ktToRecord(last)),
                         stalemates);
    }
}
