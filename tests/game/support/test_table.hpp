#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chess/logic/ktBoard.h"
#include "game/arm/Arm.h"
#include "game/match/Game.h"
#include "game/match/MatchLinks.h"
#include "game/match/PlayerName.h"
#include "game/match/Square.h"
#include "platform/core/headless_runner.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"

namespace varnel::game::testing {

// A computer opponent for tests: picks a move by a policy, on the main thread, and answers
// through the scene's work queue like the real search does.
class ScriptedComputer : public ComputerPlayer {
  public:
    // Chooses the move to play; may also edit the candidate list the controller falls back on.
    // No move leaves the search running: it never answers.
    using Policy = std::function<std::shared_ptr<ktSimpleMove>(ktBoard&, ktBoard::MoveList&)>;
    explicit ScriptedComputer(platform::Scene& scene) : scene_(scene) {}

    void MakeMove(ktBoard& board, bool moveAsWhite, Callback callback) override;
    void StopThreadIfRunning() override {
        ++generation_;
        ++stops;
    }
    std::vector<std::shared_ptr<ktSimpleMove>>& Moves() override { return moves_; }
    void SetSearchDepth(std::uint8_t depth) override { depth_ = depth; }

    Policy policy;            // chooses among the strict legal moves; the first when unset
    int searches = 0;         // number of MakeMove calls
    int stops = 0;            // number of StopThreadIfRunning calls
    std::uint8_t depth_ = 0;  // the last depth set

  private:
    platform::Scene& scene_;
    std::vector<std::shared_ptr<ktSimpleMove>> moves_;
    unsigned generation_ = 0;
};

// A stand-in for the online session: records what the match sends.
class RecordingSession : public MatchSession {
  public:
    bool IsServer() const override { return server; }
    void SendMove(const std::string& text) override { sent.push_back(text); }
    void SendEmoji(int emojiIndex) override { emojiSent.push_back(emojiIndex); }
    void ShowInterstitial(bool go2Menu) override { interstitials.push_back(go2Menu); }
    void OnLobbyLeft() override { ++lobbyLeft; }

    bool server = true;
    std::vector<std::string> sent;
    std::vector<int> emojiSent;
    std::vector<bool> interstitials;
    int lobbyLeft = 0;
};

// Passes the arms' calls on to the match controller and counts the ends of moves.
class ArmHostSpy : public ArmHost {
  public:
    explicit ArmHostSpy(Game*& game) : game_(game) {}
    void AddToCurrentPieces(platform::SceneObject& piece) override {
        game_->AddToCurrentPieces(piece);
    }
    void ShowPromotionOption() override {
        ++promotionOffers;
        game_->ShowPromotionOption();
    }
    void FinishedMove() override {
        ++finishedMoves;
        game_->FinishedMove();
    }
    bool IsGameFinished() const override { return game_->IsGameFinished(); }
    int CurrentPlayer() const override { return game_->CurrentPlayer(); }

    int finishedMoves = 0;    // calls of FinishedMove
    int promotionOffers = 0;  // calls of ShowPromotionOption

  private:
    Game*& game_;
};

// Every live piece model of the match stands on the square the rules board says (right name,
// colour and place, not held), every captured one at its place in the rows beside the board,
// and every other model in play (a promoted pawn) at a drop-off point; returns a description
// of each mismatch, or "".
std::string modelMismatch(const Game& game);

// The 3D table built in code for tests: 64 squares, 32 named piece models, the last move's two
// marks, two rigged arms,
// banners, promotion buttons, plate, props, camera, four emoji with their toggle, row and
// bubbles, and the match controller, all wired.
struct TestTable {
    TestTable();

    platform::Log log{nullptr};
    platform::Scene scene{&log};
    platform::HeadlessRunner runner{scene, 1.0 / 60.0};
    ScriptedComputer computer{scene};
    RecordingSession session;
    Game* game = nullptr;
    ArmHostSpy armHost{game};
    std::array<Arm*, 2> arms{};

    // Starts a two-player match of Ada and Bo; true once white can touch a piece.
    bool startTwoPlayer();
    // The square with this name ("e2").
    Square& square(std::string_view name);
    // Touches a square by clicking its collider through the camera.
    bool touch(std::string_view name);
    // Plays moves given as "e2e4" (a fifth letter "n" or "q" picks the promotion piece) by touch.
    void playByTouch(std::initializer_list<std::string_view> moves);
    // Plays a move by two touches and runs until the turn has passed (or the match ended).
    void playByTouch(std::string_view from, std::string_view to);
    // Runs frames until the controller waits for a touch, the match has ended, or the time is up.
    bool runUntilIdle(double maxSeconds = 30.0);
    // Whether the side to move can be touched now (rings shown, nothing under way).
    bool waitingForTouch() const;
    // Number of plays of the sound clip named `clip` so far.
    int soundCount(std::string_view clip) const;
    // Frame numbers at which the clip named `clip` played.
    std::vector<std::uint64_t> soundFrames(std::string_view clip) const;
    // Every live piece model stands on the square the rules board says (and nothing else does);
    // returns a description of the first mismatch, or "".
    std::string boardMismatch() const;
};

}  // namespace varnel::game::testing
