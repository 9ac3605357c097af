#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "chess/ai/engine/ktEngine.h"
#include "platform/core/headless_runner.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

namespace {

ktBoard FromFen(const char* fen) {
    std::string error;
    std::optional<ktBoard> board = ktBoard::fromFen(fen, error);
    EXPECT_TRUE(board) << error;
    return board ? *board : ktBoard();
}

// A wall-clock bound for a loop that waits on the worker thread: a search that never ends fails
// the test instead of hanging the suite.
class Deadline {
  public:
    bool passed() const { return std::chrono::steady_clock::now() > end_; }

  private:
    std::chrono::steady_clock::time_point end_ =
        std::chrono::steady_clock::now() + std::chrono::minutes(1);
};

// A scene with the engine and its two progress objects, driven frame by frame.
class EngineSceneTest : public ::testing::Test {
  protected:
    EngineSceneTest() : log(nullptr), scene(&log), runner(scene) {
        platform::SceneObject& frame = scene.createObject("ThinkingFrame");
        platform::SceneObject& bar = scene.createObject("ThinkingBar", &frame);
        engine = &scene.createObject("Engine").addComponent<ktEngine>();
        engine->thinkingBar = &bar.addComponent<platform::Image>();
        engine->thinkingFrame = &frame;
        engine->SearchThreads = 2;
        runner.step();
    }

    // Starts a search and records every move handed to the callback.
    void Start(ktBoard& board, bool white) {
        engine->MakeMove(board, white,
                         [this](const std::shared_ptr<ktSimpleMove>& m) { chosen.push_back(m); });
    }
    // Frames go on (a millisecond apart) until the completion has run; false after a minute.
    bool RunToCompletion() {
        return runner.runUntil(
            [this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return engine->Finished;
            },
            60000);
    }
    bool BarShown() const {
        return engine->thinkingBar->object().activeSelf() && engine->thinkingFrame->activeSelf();
    }

    platform::Log log;
    platform::Scene scene;
    platform::HeadlessRunner runner;
    ktEngine* engine = nullptr;
    std::vector<std::shared_ptr<ktSimpleMove>> chosen;
};

}  // namespace

TEST_F(EngineSceneTest, PicksTheBestRootMoveForEitherSideAndLeavesTheBoardAsItWas) {
    for (bool white : {true, false}) {
        ktBoard board =
            FromFen(white ? "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"
                          : "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
        const std::string fen = board.toFen();
        const std::size_t history = board.moves().size();
        engine->SearchDepthWeak = engine->SearchDepthStrong = 2;
        chosen.clear();
        Start(board, white);
        EXPECT_TRUE(BarShown());
        ASSERT_TRUE(RunToCompletion());
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen.front(), engine->Moves.front());
        for (const auto& m : engine->Moves) {
            if (white) {
                EXPECT_GE(chosen.front()->val, m->val);
            } else {
                EXPECT_LE(chosen.front()->val, m->val);
            }
        }
        EXPECT_FALSE(BarShown());
        EXPECT_EQ(board.toFen(), fen);
        EXPECT_EQ(board.moves().size(), history);
    }
}

TEST_F(EngineSceneTest, BarFillsByRootMovesDone) {
    // What the per-frame step shows for each progress pair of a search with four root moves.
    engine->Finished = false;
    const std::pair<int, float> steps[] = {{4, 0.25f}, {3, 0.5f}, {2, 0.75f}, {1, 1.0f}, {0, 1.0f}};
    for (const auto& [left, fill] : steps) {
        engine->MovesLeftToAnalyze = left;
        engine->TotalMovesToAnalyze = 4;
        runner.step();
        EXPECT_FLOAT_EQ(engine->thinkingBar->fillAmount, fill) << left << " left";
    }
}

TEST_F(EngineSceneTest, ProgressOfARealSearchWithFourRootMoves) {
    // Three king moves and one pawn step.
    ktBoard board = FromFen("7k/8/8/8/8/p7/8/2K5 b - - 0 1");
    ASSERT_EQ(board.findStrictLegalMoves(false).size(), 4u);
    engine->SearchDepthEndGame = 2;
    Start(board, false);
    EXPECT_FLOAT_EQ(engine->thinkingBar->fillAmount, 0.0f);
    std::set<float> seen;
    float last = 0.0f;
    for (const Deadline deadline; !engine->Finished;) {
        ASSERT_FALSE(deadline.passed()) << "the search never finished";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runner.step();
        const float fill = engine->thinkingBar->fillAmount;
        EXPECT_GE(fill, last);
        last = fill;
        seen.insert(fill);
    }
    for (float fill : seen)
        EXPECT_TRUE(fill == 0.0f || fill == 0.25f || fill == 0.5f || fill == 0.75f || fill == 1.0f);
    EXPECT_EQ(engine->MovesLeftToAnalyze, 0);
    EXPECT_EQ(engine->TotalMovesToAnalyze, 4);
    EXPECT_FALSE(BarShown());
}

TEST_F(EngineSceneTest, ASingleLegalMoveComesBackUnsearched) {
    ktBoard board = FromFen("k7/8/8/8/8/8/1r6/K1r5 w - - 0 1");  // the king must take on b2
    const ktBoard::MoveList legal = board.findStrictLegalMoves(true);
    ASSERT_EQ(legal.size(), 1u);
    Start(board, true);
    ASSERT_TRUE(RunToCompletion());
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.front()->from, legal.front()->from);
    EXPECT_EQ(chosen.front()->to, legal.front()->to);
    EXPECT_EQ(chosen.front()->val, 0);
    EXPECT_EQ(engine->TotalMovesToAnalyze, 0);
}

TEST_F(EngineSceneTest, NoLegalMoveFinishesWithoutCallback) {
    ktBoard board = FromFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    Start(board, true);
    ASSERT_TRUE(RunToCompletion());
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(engine->Moves.empty());
}

TEST_F(EngineSceneTest, StopWithoutSearchOnlyHidesTheBar) {
    EXPECT_TRUE(BarShown());
    engine->StopThreadIfRunning();
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(engine->Finished);
}

// Labelled for ThreadSanitizer: stopping while the worker is deep in the tree, and stopping
// after the completion was queued but before it ran.
TEST_F(EngineSceneTest, ThreadsStoppedSearchNeverCallsBack) {
    ktBoard board = FromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    engine->SearchDepthWeak = engine->SearchDepthStrong = 9;
    Start(board, true);
    runner.step(3);
    engine->StopThreadIfRunning();
    runner.step(10);
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(engine->Finished);
    EXPECT_FALSE(BarShown());
}

TEST_F(EngineSceneTest, ThreadsQueuedCompletionIsDroppedByStop) {
    ktBoard board = FromFen("k7/8/8/8/8/8/1r6/K1r5 w - - 0 1");
    Start(board, true);
    for (const Deadline deadline; scene.workQueue().pending() == 0;) {
        ASSERT_FALSE(deadline.passed()) << "the search never queued its completion";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine->StopThreadIfRunning();
    runner.step(5);
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(engine->Finished);
    // The engine is usable again afterwards.
    Start(board, true);
    ASSERT_TRUE(RunToCompletion());
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(EngineSceneTest, DebugOperationsLogAndLeaveTheBoardAsItWas) {
    ktBoard board;
    engine->SearchDepthWeak = engine->SearchDepthStrong = 1;
    Start(board, true);
    ASSERT_TRUE(RunToCompletion());
    const std::string fen = board.toFen();
    engine->TellLegals(0);
    engine->_debug();
    engine->_testBoard();
    EXPECT_TRUE(log.contains("Legal moves for white: [e2->e4 (0)(22)] "));
    EXPECT_TRUE(log.contains("Board moves:"));
    EXPECT_TRUE(log.contains("testing board.."));
    EXPECT_TRUE(log.contains("trying move:"));
    EXPECT_TRUE(log.contains("^^pre reversion."));
    EXPECT_EQ(board.toFen(), fen);
    EXPECT_TRUE(board.moves().empty());
}

// The root moves are listed before MakeMove returns and the worker searches its own copy: the
// caller's board is not touched after that, so the main thread may read it meanwhile (under
// ThreadSanitizer this also shows there is no race on it).
TEST_F(EngineSceneTest, ThreadsCallersBoardIsOnlyReadDuringASearch) {
    ktBoard board = FromFen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    engine->SearchDepthWeak = engine->SearchDepthStrong = 3;
    Start(board, true);
    EXPECT_FALSE(engine->Moves.empty());
    const std::int32_t makes = board.moveCount;
    ASSERT_TRUE(RunToCompletion());
    EXPECT_EQ(board.moveCount, makes);

    chosen.clear();
    const std::string fen = board.toFen();
    Start(board, true);
    int reads = 0;
    for (const Deadline deadline; !engine->Finished;) {
        ASSERT_FALSE(deadline.passed()) << "the search never finished";
        EXPECT_FALSE(board.findStrictLegalMoves(true).empty());
        EXPECT_EQ(board.toFen(), fen);
        ++reads;
        runner.step();
    }
    EXPECT_GT(reads, 0);
    EXPECT_EQ(chosen.size(), 1u);
}

// A setting is taken as it is; the default uses the cores, but no more than four, since the
// game's short searches gain nothing from more and each thread costs its start.
TEST(EngineThreads, TheDefaultUsesAtMostFourCores) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(ktEngine::threadsToUse(0), static_cast<int>(std::min(cores, 4u)));
    for (int setting : {1, 3, 16}) EXPECT_EQ(ktEngine::threadsToUse(setting), setting);
}
