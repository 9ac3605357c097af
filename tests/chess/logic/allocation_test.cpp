// The plain face must not touch the heap: the search walks millions of nodes through it.
// This program replaces the global operator new to count allocations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "board_test_access.hpp"
#include "chess/logic/ktBoard.h"

namespace {
std::atomic<long> gAllocations{0};
}

// GCC sees free() in a replacement operator delete as a mismatch; pairing malloc with free here
// is exactly right.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

TEST(Allocation, PlainFaceGeneratesMakesAndTakesBackWithoutAllocating) {
    ktBoard board =
        boardFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    ktMoveBuffer moves;
    unsigned state = 12345;
    int made = 0;

    const long before = gAllocations;
    for (int ply = 0; ply < 600; ++ply) {
        board.findLegalMoves(board.whiteTurnToMove(), moves);
        for (const ktPlainMove& m : moves) {
            board.move(m);
            board.revert();
        }
        board.findStrictLegalMoves(board.whiteTurnToMove(), moves);
        if (moves.empty()) break;
        state = state * 1103515245u + 12345u;  // a fixed pseudo-random walk
        board.move(moves[(state >> 16) % moves.size()]);
        ++made;
        board.Evaluate();
        board.isChecked(board.whiteTurnToMove());
    }
    for (int i = 0; i < made; ++i) board.revert();
    EXPECT_EQ(gAllocations - before, 0);
    EXPECT_GT(made, 20);
}
