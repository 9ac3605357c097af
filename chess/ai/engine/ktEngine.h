#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "chess/ai/search/ktSearchDepths.h"
#include "chess/logic/ktBoard.h"
#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"

namespace platform {
class Image;
class SceneObject;
class WorkQueue;
}  // namespace platform

// The computer opponent as a scene component: MakeMove searches every legal move of a side on a
// worker thread while a progress bar fills, then calls back on the main thread with the best
// move. Progress and completion reach the main thread only through the scene's work queue.
// Everything public is main-thread only.
class ktEngine : public platform::ComponentOf<ktEngine> {
  public:
    using Callback = std::function<void(const std::shared_ptr<ktSimpleMove>&)>;

    ktEngine() = default;
    /// Copies the settings and scene references; a running search is not copied.
    ktEngine(const ktEngine& other);
    ~ktEngine() override;

    bool MoveAsWhite = true;              ///< the side of the current or last search
    bool Finished = false;                ///< the last search's completion has run
    std::uint8_t SearchDepthWeak = 4;     ///< depth of ordinary root moves (10+ root moves)
    std::uint8_t SearchDepthStrong = 4;   ///< depth of root moves valued above the threshold
    std::uint8_t SearchDepthEndGame = 5;  ///< depth of every root move below 10 root moves
    ktBoard::MoveList Moves;  ///< root moves; best first with their val after completion
    std::int32_t MovesLeftToAnalyze = 0;             ///< progress as last handed to the main thread
    std::int32_t TotalMovesToAnalyze = 0;            ///< progress as last handed to the main thread
    platform::Image* thinkingBar = nullptr;          ///< the progress bar (set by the scene)
    platform::SceneObject* thinkingFrame = nullptr;  ///< the frame around it (set by the scene)
    int SearchThreads = 0;  ///< threads searching root moves at once; 0: threadsToUse decides

    /// Starts a search for the side on board and returns at once. callback later receives the
    /// best move on the main thread, unless the search is stopped or the side cannot move. The
    /// root moves are listed here and the search runs on a copy, so board may be read (not
    /// changed) meanwhile; no other search may start until then.
    void MakeMove(ktBoard& board, bool MoveAsWhiteP, Callback callback);
    /// Hides the progress objects and ends a running search: its worker is joined before this
    /// returns, and nothing it queued will run, so its callback is never called.
    void StopThreadIfRunning();
    /// A search has started and has neither completed nor been stopped.
    bool searching() const { return t.joinable() && !Finished; }
    /// The threads a search uses for a SearchThreads setting: the setting itself, or for 0 the
    /// cores, at most four.
    static int threadsToUse(int setting);

    // The debugging operations work on the board of the last search and do nothing before one.
    /// Logs "Legal moves for white: " and white's generated moves; the argument is ignored.
    void TellLegals(int p);
    /// Logs the board dump.
    void _debugReadBoard();
    /// Logs the board dump and the board's make and take-back counts.
    void _debug();
    /// Plays up to 200 random generated moves on the board, logging each, then takes them back.
    void _testBoard();

  protected:
    void onUpdate() override;
    void onDestroy() override;

  private:
    void StartAnalysis(std::uint64_t searchId, ktSearchDepths depths, int threads);
    platform::Routine UpdateBar(std::uint64_t searchId, int movesLeft, int totalMoves);
    platform::Routine CompleteAnalysis(std::uint64_t searchId);
    void _analysisComplete();
    void _showProgress(bool shown);
    void _stopWorker();
    void _log(const std::string& line);

    ktBoard* _board = nullptr;              // the caller's board, only read
    std::unique_ptr<ktBoard> _searchBoard;  // the worker's copy of it
    Callback _callback;
    std::thread t;
    std::atomic<bool> _stop{false};
    std::uint64_t _searchId = 0;  // main thread: items of other searches are ignored
    platform::WorkQueue* _queue = nullptr;
    // Queued items hold this token weakly, so one that runs after the engine is gone does nothing.
    std::shared_ptr<ktEngine*> _self = std::make_shared<ktEngine*>(this);
};
