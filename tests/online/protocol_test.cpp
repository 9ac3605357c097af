// The move order that a move index means between two devices, pinned to the protocol number:
// a change of the legal-move order fails here until the number is raised and the pin renewed.
#include "online/protocol.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "chess/logic/ktBoard.h"
#include "chess/logic/moves/ktSimpleMove.h"

namespace varnel::online {
namespace {

// FNV-1a over the legal moves of every position `depth` plies deep, in list order.
void Fingerprint(ktBoard& board, int depth, std::uint64_t& hash) {
    const auto mix = [&hash](std::uint64_t byte) { hash = (hash ^ byte) * 0x100000001b3ULL; };
    const ktBoard::MoveList moves = board.findStrictLegalMoves(board.whiteTurnToMove());
    mix(moves.size());
    for (const auto& m : moves) {
        mix(m->from);
        mix(m->to);
        mix(static_cast<std::uint8_t>(m->kind()));
    }
    if (depth == 0) return;
    for (const auto& m : moves) {
        board.move(m);
        Fingerprint(board, depth - 1, hash);
        board.revert();
    }
}

TEST(Protocol, TheLegalMoveOrderIsPinnedToTheProtocolNumber) {
    // The start, a middle game with castling both ways, promotions, and an en passant.
    const char* positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k3/1P6/8/8/8/8/6p1/4K2R w Kq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    };
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char* fen : positions) {
        std::string error;
        auto board = ktBoard::fromFen(fen, error);
        ASSERT_TRUE(board) << error;
        Fingerprint(*board, 2, hash);
    }
    // On a failure: raise kProtocolNumber, then pin the new fingerprint beside it.
    EXPECT_EQ(kProtocolNumber, 1);
    EXPECT_EQ(hash, 8963173452727500218ULL) << "the legal-move order changed: fingerprint " << hash;
}

}  // namespace
}  // namespace varnel::online
