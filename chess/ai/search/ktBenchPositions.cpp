/*
 * Holds a constant table of chess positions as FEN strings, each tagged with a game phase, and
 * hands out a read-only view of it without parsing or copying anything.
 */
#include "chess/ai/search/ktBenchPositions.h"

namespace {

using P = ktBenchPhase;

// Rows are grouped by phase: 6 openings, 8 middlegames, 6 endgames. The tag is set by hand and
// nothing here checks it against the FEN. Editing, adding or reordering rows changes what the
// search is measured on, so earlier timings and fingerprints no longer compare.
const ktBenchPosition kSuite[] = {
    {P::Opening, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {P::Opening, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"},
    {P::Opening, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"},
    {P::Opening, "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4"},
    {P::Opening, "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2"},
    {P::Opening, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"},
    {P::Middlegame, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {P::Middlegame, "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
    {P::Middlegame, "2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPP1BPPP/R1B2RK1 b - - 5 9"},
    {P::Middlegame, "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"},
    {P::Middlegame, "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - - 0 12"},
    {P::Middlegame, "r2q1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/2KR1B1R b - - 4 9"},
    {P::Middlegame, "r1bq1rk1/pp3ppp/2n1pn2/2bp4/2P5/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 2 8"},
    {P::Middlegame, "2rq1rk1/pb2bppp/1pn1pn2/3p4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 1 12"},
    {P::Endgame, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
    {P::Endgame, "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"},
    {P::Endgame, "8/8/4k3/8/2n5/8/3NK3/8 w - - 0 1"},
    {P::Endgame, "8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1"},
    {P::Endgame, "3r2k1/pp3ppp/8/8/8/8/PP3PPP/3R2K1 w - - 0 1"},
    {P::Endgame, "8/8/8/2k5/8/8/3QK3/8 w - - 0 1"},
};

}  // namespace

// The span points into an array that lives as long as the program, and takes its length from the
// array, so a new row needs no count updated.
std::span<const ktBenchPosition> ktBenchPositions() {
    return kSuite;
}
