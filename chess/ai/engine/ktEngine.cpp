#include "chess/ai/engine/ktEngine.h"

#include <algorithm>

#include "chess/ai/search/ktRootSearch.h"
#include "chess/logic/ktGlobal.h"
#include "platform/core/scene.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/ui.hpp"
#include "platform/core/work_queue.hpp"

namespace {

// What a queued item runs when its engine is gone.
platform::Routine Nothing() {
    co_return;
}

}  // namespace

int ktEngine::threadsToUse(int setting) {
    if (setting > 0) return setting;
    // The game's searches take a few milliseconds: past a few threads, starting more costs as
    // much as they save.
    constexpr unsigned kMostByDefault = 4;
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, kMostByDefault));
}

ktEngine::ktEngine(const ktEngine& other)
    : platform::ComponentOf<ktEngine>(other),
      MoveAsWhite(other.MoveAsWhite),
      SearchDepthWeak(other.SearchDepthWeak),
      SearchDepthStrong(other.SearchDepthStrong),
      SearchDepthEndGame(other.SearchDepthEndGame),
      thinkingBar(other.thinkingBar),
      thinkingFrame(other.thinkingFrame),
      SearchThreads(other.SearchThreads) {}

ktEngine::~ktEngine() {
    _stop = true;
    if (t.joinable()) t.join();
}

void ktEngine::onDestroy() {
    // The progress objects may be gone already (children go first): only the worker stops.
    _stopWorker();
}

void ktEngine::MakeMove(ktBoard& board, bool MoveAsWhiteP, Callback callback) {
    // 1. A previous worker has queued its completion by now; let it end.
    if (t.joinable()) t.join();
    Finished = false;
    MoveAsWhite = MoveAsWhiteP;
    _board = &board;
    _callback = std::move(callback);
    // Progress left over from a stopped search must not fill the new bar.
    MovesLeftToAnalyze = 0;
    TotalMovesToAnalyze = 0;
    _queue = &scene().workQueue();
    // The root moves are listed here, and the worker searches a copy of the board: the
    // caller's board is never touched by another thread, so the caller may keep reading it
    // (to show a piece's targets, to copy the game) while the search runs.
    Moves = board.findStrictLegalMoves(MoveAsWhite);
    _searchBoard = std::make_unique<ktBoard>(board);

    // 2. The bar, shown empty.
    _showProgress(true);
    if (thinkingBar) thinkingBar->fillAmount = 0.0f;

    // 3. The worker.
    _stop = false;
    // The worker gets the depths and the thread count as they are now: a change during the
    // search is for the next one.
    t = std::thread(&ktEngine::StartAnalysis, this, ++_searchId,
                    ktSearchDepths{SearchDepthWeak, SearchDepthStrong, SearchDepthEndGame},
                    threadsToUse(SearchThreads));
}

void ktEngine::StartAnalysis(std::uint64_t searchId, ktSearchDepths depths, int threads) {
    const std::weak_ptr<ktEngine*> self = _self;
    auto post = [&](auto makeRoutine) {
        _queue->postRoutine([self, makeRoutine]() -> platform::Routine {
            const auto engine = self.lock();
            return engine ? makeRoutine(**engine) : Nothing();
        });
    };
    auto postProgress = [&](int movesLeft, int total) {
        post([=](ktEngine& e) { return e.UpdateBar(searchId, movesLeft, total); });
    };

    // 1. The root moves, listed by MakeMove.
    const int n = static_cast<int>(Moves.size());

    // 2. With a choice to make, search every root move and order them best first.
    if (n >= 2) {
        postProgress(n, n);
        const ktRootSearchStats stats = ktSearchRootMoves(*_searchBoard, Moves, MoveAsWhite, depths,
                                                          threads, _stop, postProgress);
        if (stats.stopped) return;
        ktSortMovesOnBoardValue(Moves, MoveAsWhite);
    }

    // 3. The completion, also with no move or a single one.
    if (_stop) return;
    post([=](ktEngine& e) { return e.CompleteAnalysis(searchId); });
}

platform::Routine ktEngine::UpdateBar(std::uint64_t searchId, int movesLeft, int totalMoves) {
    if (searchId != _searchId) co_return;
    MovesLeftToAnalyze = movesLeft;
    TotalMovesToAnalyze = totalMoves;
    co_await platform::waitFrame();
}

platform::Routine ktEngine::CompleteAnalysis(std::uint64_t searchId) {
    if (searchId != _searchId) co_return;
    _analysisComplete();
    co_await platform::waitFrame();
}

void ktEngine::_analysisComplete() {
    _showProgress(false);
    ktSortMovesOnBoardValue(Moves, MoveAsWhite);
    // Finished first, and the callback called from a copy: it may start the next search.
    Finished = true;
    const Callback callback = _callback;
    if (!Moves.empty() && callback) callback(Moves.front());
}

void ktEngine::StopThreadIfRunning() {
    _showProgress(false);
    _stopWorker();
}

void ktEngine::_stopWorker() {
    if (!t.joinable()) return;
    _stop = true;
    t.join();
    // Whatever the stopped worker queued is now stale and does nothing when it runs.
    ++_searchId;
}

void ktEngine::onUpdate() {
    if (Finished || MovesLeftToAnalyze == 0 || TotalMovesToAnalyze == 0 || !thinkingBar) return;
    thinkingBar->fillAmount =
        1.0f - static_cast<float>(MovesLeftToAnalyze - 1) / static_cast<float>(TotalMovesToAnalyze);
}

void ktEngine::_showProgress(bool shown) {
    if (thinkingBar) thinkingBar->object().setActive(shown);
    if (thinkingFrame) thinkingFrame->setActive(shown);
}

void ktEngine::_log(const std::string& line) {
    scene().log().write(line);
}

void ktEngine::TellLegals(int) {
    if (!_board) return;
    _log("Legal moves for white: " + ktGlobal::ListToString(_board->findLegalMoves(true)));
}

void ktEngine::_debugReadBoard() {
    if (_board) _log(_board->debugBoardText());
}

void ktEngine::_debug() {
    if (!_board) return;
    _debugReadBoard();
    _log("Board moves:" + std::to_string(_board->moveCount) +
         " board reverts:" + std::to_string(_board->revertCount));
}

void ktEngine::_testBoard() {
    if (!_board) return;
    _log("testing board..");
    int made = 0;
    bool white = true;
    for (int i = 0; i < 200; ++i, white = !white) {
        const ktBoard::MoveList legal = _board->findLegalMoves(white);
        const auto& pick = legal[static_cast<std::size_t>(
            scene().random().range(0, static_cast<int>(legal.size())))];
        _log("trying move:" + ktGlobal::MoveToString(pick));
        if (legal.size() < 2) break;
        _board->move(pick);
        ++made;
        _debugReadBoard();
    }
    _debugReadBoard();
    _log("^^pre reversion.");
    for (; made > 0; --made) _board->revert();
    _debugReadBoard();
    _log("moves:" + std::to_string(_board->moveCount) +
         " reverts:" + std::to_string(_board->revertCount));
}
