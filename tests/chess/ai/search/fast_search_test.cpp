#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "chess/ai/search/ktEvalTerms.h"
#include "chess/ai/search/ktFastSearch.h"
#include "chess/ai/search/ktReferenceSearch.h"
#include "chess/ai/search/ktRootSearch.h"
#include "search_positions.hpp"

namespace {

ktBoard FromFen(const std::string& fen) {
    std::string error;
    std::optional<ktBoard> board = ktBoard::fromFen(fen, error);
    EXPECT_TRUE(board) << fen << ": " << error;
    return board ? *board : ktBoard();
}

// The fast search on 1 to 4 threads gives every root move the reference value, and the same
// move comes out first after ordering. From 4 plies on, the threads share out the replies of
// the last root moves, so 2, 3 and 4 threads split different ones and interleave them differently.
void ExpectSameAsReference(const std::string& fen, const ktSearchDepths& depths) {
    ktBoard board = FromFen(fen);
    const bool white = board.whiteTurnToMove();
    ktBoard::MoveList expected = board.findStrictLegalMoves(white);
    ktSearchRootMovesReference(board, expected, white, depths);
    for (int threads : {1, 2, 3, 4}) {
        ktBoard::MoveList actual = board.findStrictLegalMoves(white);
        std::atomic<bool> stop{false};
        const ktRootSearchStats stats =
            ktSearchRootMoves(board, actual, white, depths, threads, stop);
        EXPECT_FALSE(stats.stopped);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i]->val, expected[i]->val)
                << fen << " depths " << int{depths.weak} << "/" << int{depths.strong} << " threads "
                << threads << " move " << ktGlobal::MoveToString(actual[i]);
        }
        ktBoard::MoveList sortedExpected = expected;
        ktSortMovesOnBoardValue(sortedExpected, white);
        ktSortMovesOnBoardValue(actual, white);
        if (!actual.empty()) {
            EXPECT_EQ(actual.front()->from, sortedExpected.front()->from) << fen;
            EXPECT_EQ(actual.front()->to, sortedExpected.front()->to) << fen;
        }
    }
}

}  // namespace

TEST(FastSearch, MatchesReferenceAtDepthsOneToThree) {
    const std::vector<std::string> fens = SearchTestPositions();
    ASSERT_GE(fens.size(), 30u);
    for (const std::string& fen : fens) {
        for (std::uint8_t depth = 1; depth <= 3; ++depth)
            ExpectSameAsReference(fen, {depth, depth, depth});
    }
}

// Deep enough, the last root moves are searched reply by reply on several threads, the others
// whole; with a weak depth below the strong one, one search holds both kinds.
TEST(FastSearch, SplitRootMovesMatchTheReference) {
    for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                            "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"}) {
        ExpectSameAsReference(fen, {4, 4, 4});
        ExpectSameAsReference(fen, {3, 4, 4});
    }
}

TEST(FastSearch, DepthZeroScoresThePositionAfterTheMove) {
    ktBoard board = FromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    std::atomic<bool> stop{false};
    ktFastSearch search(board, stop);
    for (const auto& m : board.findStrictLegalMoves(true)) {
        board.move(m);
        const std::int32_t after = board.Evaluate();
        board.revert();
        EXPECT_EQ(search.searchRootMove(ktToPlain(*m), 0, false), after)
            << ktGlobal::MoveToString(m);
    }
}

// The running score must equal Evaluate after every kind of move: captures, castling,
// en passant, promotion, king and rook moves that end castling rights, and passes.
TEST(FastSearch, MoveDeltasAddUpToEvaluate) {
    std::mt19937 random(7);
    for (int game = 0; game < 40; ++game) {
        ktBoard board;
        for (int ply = 0; ply < 160; ++ply) {
            ktMoveBuffer moves;
            board.findLegalMoves(board.whiteTurnToMove(), moves);
            for (const ktPlainMove& m : moves) {
                const std::int32_t before = board.Evaluate() - board.castlingScore();
                const std::int32_t delta = ktPieceDelta(board.squares, m);
                const std::int32_t castlingBefore = board.castlingScore();
                const bool touches = ktTouchesCastling(board.squares, m);
                board.move(m);
                EXPECT_EQ(before + delta + board.castlingScore(), board.Evaluate());
                if (!touches) {
                    EXPECT_EQ(board.castlingScore(), castlingBefore);
                }
                board.revert();
            }
            ktMoveBuffer strict;
            board.findStrictLegalMoves(board.whiteTurnToMove(), strict);
            if (strict.empty()) break;
            board.move(ktToRecord(strict[random() % strict.size()]));
        }
    }
}

TEST(FastSearch, LeavesTheCallersBoardAlone) {
    ktBoard board = FromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const std::string fen = board.toFen();
    const ktBoard::Squares squares = board.squares;
    ktBoard::MoveList moves = board.findStrictLegalMoves(true);
    std::atomic<bool> stop{false};
    ktSearchRootMoves(board, moves, true, {2, 2, 2}, 3, stop);
    EXPECT_EQ(board.squares, squares);
    EXPECT_EQ(board.toFen(), fen);
    // The reference works on the board itself and takes every move back.
    ktSearchRootMovesReference(board, moves, true, {2, 2, 2});
    EXPECT_EQ(board.toFen(), fen);
    EXPECT_TRUE(board.moves().empty());
}

TEST(RootSearch, DepthChoice) {
    const ktSearchDepths depths{2, 3, 5};
    struct Case {
        std::size_t rootMoves;
        std::int8_t positionalVal;
        int depth;
    };
    const Case cases[] = {
        {10, 127, 3}, {10, 21, 3}, {10, 20, 2}, {10, 0, 2}, {10, 30, 3},
        {9, 127, 5},  {9, 20, 5},  {9, 0, 5},   {1, 0, 5},  {40, -10, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ktChooseDepth(c.rootMoves, c.positionalVal, depths), c.depth)
            << c.rootMoves << " moves, value " << int{c.positionalVal};
    }
}

TEST(RootSearch, SortIsBestFirstStableAndIdempotent) {
    auto list = [](std::initializer_list<int> vals) {
        ktBoard::MoveList moves;
        std::uint8_t from = 0;
        for (int v : vals) {
            moves.push_back(std::make_shared<ktSimpleMove>(from++, 40, 0));
            moves.back()->val = v;
        }
        return moves;
    };
    auto froms = [](const ktBoard::MoveList& moves) {
        std::vector<int> out;
        for (const auto& m : moves) out.push_back(m->from);
        return out;
    };
    ktBoard::MoveList moves = list({5, -3, 5, 9, -3});
    ktSortMovesOnBoardValue(moves, true);
    EXPECT_EQ(froms(moves), (std::vector<int>{3, 0, 2, 1, 4}));
    ktSortMovesOnBoardValue(moves, true);
    EXPECT_EQ(froms(moves), (std::vector<int>{3, 0, 2, 1, 4}));
    moves = list({5, -3, 5, 9, -3});
    ktSortMovesOnBoardValue(moves, false);
    EXPECT_EQ(froms(moves), (std::vector<int>{1, 4, 0, 2, 3}));
}

TEST(RootSearch, ProgressCountsDownOncePerRootMove) {
    ktBoard board;
    ktBoard::MoveList moves = board.findStrictLegalMoves(true);
    std::vector<int> left;
    std::atomic<bool> stop{false};
    ktSearchRootMoves(board, moves, true, {1, 1, 1}, 4, stop, [&](int movesLeft, int total) {
        EXPECT_EQ(total, 20);
        left.push_back(movesLeft);
    });
    std::vector<int> expected;
    for (int i = 19; i >= 0; --i) expected.push_back(i);
    EXPECT_EQ(left, expected);
}

// Labelled for ThreadSanitizer: a stop raised from another thread during a deep search.
TEST(RootSearchThreads, StopEndsADeepSearch) {
    ktBoard board = FromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    ktBoard::MoveList moves = board.findStrictLegalMoves(true);
    std::atomic<bool> stop{false};
    std::atomic<int> progressCalls{0};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
    });
    // Depth 9 would take far longer than any test run; only the stop can end it.
    const ktRootSearchStats stats = ktSearchRootMoves(board, moves, true, {9, 9, 9}, 2, stop,
                                                      [&](int, int) { ++progressCalls; });
    stopper.join();
    EXPECT_TRUE(stats.stopped);
    EXPECT_LT(progressCalls.load(), static_cast<int>(moves.size()));
}

TEST(RootSearchThreads, ManyThreadsMatchTheReference) {
    ExpectSameAsReference(
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", {3, 3, 3});
    // Deep enough for the threads to share out the replies of the last root moves.
    ExpectSameAsReference("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {4, 4, 4});
}

namespace {

// Whether root move m (legal for the side to move on board) checkmates or stalemates the other
// side.
enum class Ending { None, Mate, Stalemate };
Ending EndingAfter(ktBoard& board, const std::shared_ptr<ktSimpleMove>& m) {
    const bool other = !board.whiteTurnToMove();
    board.move(m);
    const bool noMove = board.findStrictLegalMoves(other).empty();
    const bool checked = board.isChecked(other);
    board.revert();
    return !noMove ? Ending::None : checked ? Ending::Mate : Ending::Stalemate;
}

}  // namespace

// A side far ahead used to stalemate: the stalemated side passed and the search went on to
// capture its king. Now a stalemate is a draw, and the queen's capture on f2 is worth 0.
TEST(Stalemate, TheWonPositionNoLongerStalemates) {
    ktBoard board = FromFen("3r1rk1/pp3p2/7p/n1p1p3/8/8/1q3P2/7K b - - 1 35");
    ktBoard::MoveList moves = board.findStrictLegalMoves(false);
    std::atomic<bool> stop{false};
    ktSearchRootMoves(board, moves, false, {4, 4, 5}, 2, stop);  // difficulty 3
    for (const auto& m : moves) {
        const std::string text = ktGlobal::MoveToString(m);
        if (ktGlobal::PosToString(m->from) == "b2" && ktGlobal::PosToString(m->to) == "f2") {
            EXPECT_EQ(m->val, 0);
        } else {
            EXPECT_LT(m->val, -20000) << text;  // every other move still wins
        }
    }
    ktSortMovesOnBoardValue(moves, false);
    EXPECT_EQ(EndingAfter(board, moves.front()), Ending::None);
}

// Positions where a stalemate is at hand or a few plies on, beside mates and plain wins. Both
// searches agree at every depth, a root move that stalemates is worth exactly 0 from depth 1 on,
// and the side ahead picks a mate where it has one and never settles for the draw.
TEST(Stalemate, MateIsChosenAndStalemateIsADraw) {
    const char* fens[] = {
        "k7/8/1K6/8/8/8/8/2Q5 w - - 0 1",      // Qc8 mates, Qc7 stalemates
        "2q5/8/8/8/8/1k6/8/K7 b - - 0 1",      // the same for Black: Qc1 mates, Qc2 stalemates
        "k7/2P5/2K5/8/8/8/8/8 w - - 0 1",      // Kb6 stalemates; c8=Q+ only checks
        "k7/2Q5/8/1K6/8/8/8/8 w - - 0 1",      // Ka6, Kb6 and Kc6 all stalemate
        "8/8/8/8/4b3/6p1/5kN1/7K b - - 0 1",   // quiet moves keep White's pinned knight stalemated
        "8/1kp5/1n6/KP5r/7r/8/8/8 b - - 0 1",  // after c5 only en passant, which exposes the king
        "8/1kp5/1n6/KP6/7r/8/8/8 b - - 0 1",   // the same en passant, legal here
    };
    for (const char* fen : fens) {
        for (std::uint8_t depth = 1; depth <= 3; ++depth)
            ExpectSameAsReference(fen, {depth, depth, depth});
        ktBoard board = FromFen(fen);
        const bool white = board.whiteTurnToMove();
        ktBoard::MoveList moves = board.findStrictLegalMoves(white);
        std::atomic<bool> stop{false};
        ktSearchRootMoves(board, moves, white, {3, 3, 3}, 1, stop);
        bool mateAtHand = false;
        for (const auto& m : moves) {
            const Ending ending = EndingAfter(board, m);
            EXPECT_TRUE(ending != Ending::Stalemate || m->val == 0) << fen;
            mateAtHand = mateAtHand || ending == Ending::Mate;
        }
        ktSortMovesOnBoardValue(moves, white);
        const Ending chosen = EndingAfter(board, moves.front());
        // At depth 3 the mated king is captured, and its side, left without it, is no stalemate:
        // the mate keeps the king's value.
        if (mateAtHand) {
            EXPECT_EQ(chosen, Ending::Mate) << fen;
            EXPECT_GT(white ? moves.front()->val : -moves.front()->val, 40000) << fen;
        }
        EXPECT_NE(chosen, Ending::Stalemate) << fen;
    }
}

namespace {

const char* const kKiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// The values of every root move, in list order.
std::vector<std::int32_t> Values(const ktBoard::MoveList& moves) {
    std::vector<std::int32_t> values;
    for (const auto& m : moves) values.push_back(m->val);
    return values;
}

}  // namespace

// One table serves every thread of a search and outlives it: searched again with the table the
// first search filled, the position costs a fraction of the work, and the values stay exact.
TEST(RootSearchThreads, ACallersTableServesEveryThreadAndTheNextSearch) {
    ktBoard board = FromFen(kKiwipete);
    ktBoard::MoveList expected = board.findStrictLegalMoves(true);
    ktSearchRootMovesReference(board, expected, true, {3, 3, 3});
    ktTranspositionTable table = ktTranspositionTable::ofMegabytes(4);
    std::atomic<bool> stop{false};
    std::uint64_t nodes[2];
    for (std::uint64_t& n : nodes) {
        ktBoard::MoveList moves = board.findStrictLegalMoves(true);
        n = ktSearchRootMoves(board, moves, true, {3, 3, 3}, 4, stop, {}, {&table, nullptr}).nodes;
        EXPECT_EQ(Values(moves), Values(expected));
    }
    EXPECT_LT(nodes[1] * 4, nodes[0]);
}

// A node budget ends a search on many threads within a small slack per thread of the limit,
// however long its root moves are, and counts what was visited.
TEST(RootSearchThreads, ANodeBudgetEndsTheSearchClosely) {
    ktBoard board = FromFen(kKiwipete);
    for (const int threads : {1, 4, 8}) {
        for (const std::uint64_t limit : {1000u, 30000u}) {
            ktBoard::MoveList moves = board.findStrictLegalMoves(true);
            std::atomic<bool> stop{false};
            ktNodeBudget budget(stop, limit);
            // Depth 9 would take far longer than any test run: only the budget ends it.
            const ktRootSearchStats stats = ktSearchRootMoves(
                board, moves, true, {9, 9, 9}, threads, stop, {}, {nullptr, &budget});
            EXPECT_TRUE(stats.stopped);
            EXPECT_EQ(budget.spent(), stats.nodes);
            EXPECT_GE(budget.spent(), limit);
            EXPECT_LE(budget.spent(), limit + 2 * ktNodeBudget::Batch * threads)
                << threads << " threads, limit " << limit;
        }
    }
}

// Threads writing one slot at once: a reader gets a whole entry or none, never the key of one
// with the value of another.
TEST(RootSearchThreads, ASharedTableNeverMixesTwoEntries) {
    ktTranspositionTable table(0);  // a single slot, so every store collides
    std::atomic<bool> done{false};
    auto keyOf = [](std::uint32_t i) {
        ktPositionKey key;
        key.squares = {i, ~std::uint64_t{i}, i * 3ULL, i * 7ULL};
        key.flags = i;
        return key;
    };
    std::vector<std::thread> writers;
    for (std::uint32_t w = 0; w < 3; ++w) {
        writers.emplace_back([&, w] {
            for (std::uint32_t i = w; !done.load(); i += 3) {
                const ktPositionKey key = keyOf(i % 64);
                table.store(key, static_cast<std::int32_t>(key.flags * 11), key.flags % 100,
                            ktTableEntry::Bound::Exact, ktPlainMove{});
            }
        });
    }
    // Reads until many entries were found, bounded in time: on a loaded machine (or under a
    // thread checker) the writers may keep the slot busy for most reads, so fewer may be found;
    // what matters is that none of those found was mixed.
    int found = 0, mixed = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (std::uint32_t round = 0; found < 200 && std::chrono::steady_clock::now() < end; ++round) {
        const ktPositionKey key = keyOf(round % 64);
        if (const std::optional<ktTableEntry> entry = table.find(key)) {
            ++found;
            mixed += entry->value != static_cast<std::int32_t>(key.flags * 11) ||
                     entry->depth != static_cast<std::int8_t>(key.flags % 100);
        }
    }
    done = true;
    for (std::thread& t : writers) t.join();
    EXPECT_GT(found, 0);
    EXPECT_EQ(mixed, 0);
}

TEST(TranspositionTable, SizeAndLookUp) {
    EXPECT_EQ(ktTranspositionTable::ofMegabytes(1).bytes(), std::size_t{1} << 20);
    EXPECT_EQ(ktTranspositionTable::ofMegabytes(3).bytes(), std::size_t{2} << 20);  // a power of 2
    EXPECT_EQ(ktTranspositionTable::ofMegabytes(64).bytes(), std::size_t{64} << 20);
    ktTranspositionTable table(4);
    ktPositionKey key;
    key.squares = {1, 2, 3, 4};
    key.flags = 5;
    EXPECT_FALSE(table.find(key));
    ktPlainMove best;
    best.from = 12;
    best.to = 28;
    best.kind = ktMoveKind::EnPassant;
    table.store(key, -123456, 7, ktTableEntry::Bound::Upper, best);
    const std::optional<ktTableEntry> entry = table.find(key);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->value, -123456);
    EXPECT_EQ(entry->depth, 7);
    EXPECT_EQ(entry->bound, ktTableEntry::Bound::Upper);
    EXPECT_TRUE(entry->best.sameMove(best));
    ktPositionKey other = key;
    other.squares[3] = 9;  // the same slot or not, never the same entry
    EXPECT_FALSE(table.find(other));
    table.clear();
    EXPECT_FALSE(table.find(key));
}
