#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "chess/ai/search/ktEvalTerms.h"
#include "chess/ai/search/ktGeometricMoves.h"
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
void ExpectConsistent(ktBoard& board, const ktPlainMove* last, const std::string& where) {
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
                                     fen + " ply " + std::to_string(ply));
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
}

// A rook taken on its corner ends castling for the generator while the score keeps the right:
// the geometric moves follow the generator, and another rook brought to the corner cannot castle.
TEST(GeometricMoves, AgreeWithTheGeneratorAfterARookIsTakenOnItsCorner) {
    std::string error;
    std::optional<ktBoard> board = ktBoard::fromFen("4k3/8/8/8/8/5b2/8/R3K2R b KQ - 0 1", error);
    ASSERT_TRUE(board) << error;
    ktPlainMove last = ktPassMove;
    for (auto [from, to] : {std::pair{45, 63}, {56, 40}, {63, 9}, {40, 47}, {4, 3}, {47, 63}}) {
        last = {.from = static_cast<std::uint8_t>(from), .to = static_cast<std::uint8_t>(to)};
        board->move(last);
        ExpectConsistent(*board, &last, "after " + ktGlobal::MoveToString(ktToRecord(last)));
    }
}
