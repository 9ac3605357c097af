/*
 * Builds a fixed list of chess positions as FEN strings, hand-written ones first, then ones
 * reached by seeded random play on a fresh board. A generated position depends on its seed, its
 * length and the order in which the board lists strict legal moves, so changing that order changes
 * the positions without any edit here.
 */
#include "search_positions.hpp"

#include <random>

#include "chess/logic/ktBoard.h"

namespace {

// Plays `plies` random strict legal moves from the start with a fixed seed.
std::string RandomGame(unsigned seed, int plies) {
    // The standard fixes this engine's output for a given seed; a library distribution in place of
    // the plain remainder below could vary between platforms.
    std::mt19937 random(seed);
    ktBoard board;
    for (int i = 0; i < plies; ++i) {
        ktMoveBuffer moves;
        board.findStrictLegalMoves(board.whiteTurnToMove(), moves);
        // Mate or stalemate ends the game early, so fewer plies may be played than asked for;
        // without this exit the remainder would divide by zero.
        if (moves.empty()) break;
        board.move(ktToRecord(moves[random() % moves.size()]));
    }
    return board.toFen();
}

}  // namespace

std::vector<std::string> SearchTestPositions() {
    std::vector<std::string> fens = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2",
        "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
        "2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPP1BPPP/R1B2RK1 b - - 5 9",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "8/8/8/2k5/8/8/3QK3/8 w - - 0 1",
        "8/8/8/8/8/5k2/6q1/7K w - - 0 1",
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
        "8/P7/8/8/8/8/6k1/4K3 w - - 0 1",
        "8/8/8/8/8/6k1/p7/4K3 b - - 0 1",
        "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 2",
        "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1",
        "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1",
        "7k/8/6QK/8/8/8/8/8 b - - 0 1",
        "8/8/4k3/8/2n5/8/3NK3/8 w - - 0 1",
        // Stalemates inside the tree: the side without moves passes, and after a black pass
        // White castles while the board still has Black to move.
        "k7/2Q5/1K6/8/8/8/8/8 w - - 0 1",
        "7k/5Q2/6K1/8/8/8/8/8 w - - 0 1",
        "k7/8/1Q6/8/8/8/8/4K2R w K - 0 1",
        "3r2k1/pp3ppp/8/8/8/8/PP3PPP/3R2K1 w - - 0 1",
    };
    // Even lengths, 8 plies for seed 1 up to 22 for seed 8, leave White to move unless a game ends
    // early.
    for (unsigned seed = 1; seed <= 8; ++seed)
        fens.push_back(RandomGame(seed, 6 + 2 * static_cast<int>(seed)));
    // Lengths 41 to 46 alternate the side to move; fresh seeds keep these from merely continuing
    // the games above.
    for (unsigned seed = 11; seed <= 16; ++seed)
        fens.push_back(RandomGame(seed, 30 + static_cast<int>(seed)));
    return fens;
}
