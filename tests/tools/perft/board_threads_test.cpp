// Boards on several threads at once: the first construction builds the shared move-set tables
// while other threads may be constructing too, and afterwards every thread only reads them.
#include <gtest/gtest.h>

#include <thread>

#include "chess/logic/ktBoard.h"
#include "tools/perft/perft.hpp"

TEST(BoardThreads, BoardsOnSeparateThreadsShareTheTablesSafely) {
    constexpr int kThreads = 4;
    std::vector<std::uint64_t> counts(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&counts, i] {
            ktBoard board;  // may be the very first board of the process
            counts[static_cast<std::size_t>(i)] = varnel::perft::perft(board, 3);
        });
    }
    for (auto& t : threads) t.join();
    for (std::uint64_t count : counts) EXPECT_EQ(count, 8902u);
}
