#pragma once

#include "chess/ai/engine/ktEngine.h"
#include "game/match/MatchLinks.h"
#include "platform/core/component.hpp"

namespace varnel::game {

// The search engine component as the match controller's computer opponent.
class EngineOpponent : public platform::ComponentOf<EngineOpponent>, public ComputerPlayer {
  public:
    ktEngine* engine = nullptr;  // the search (set by the scene)

    void MakeMove(ktBoard& board, bool moveAsWhite, Callback callback) override {
        engine->MakeMove(board, moveAsWhite, std::move(callback));
    }
    void StopThreadIfRunning() override { engine->StopThreadIfRunning(); }
    std::vector<std::shared_ptr<ktSimpleMove>>& Moves() override { return engine->Moves; }
    // Both depths of the middle game follow the difficulty; the end-game depth stays.
    void SetSearchDepth(std::uint8_t depth) override {
        engine->SearchDepthWeak = depth;
        engine->SearchDepthStrong = depth;
    }
};

}  // namespace varnel::game
