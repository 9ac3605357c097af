#pragma once

namespace platform {
class SceneObject;
}

namespace varnel::game {

// What an arm needs from the match controller: the promotion hand-over, the end of a move and
// whether a match runs. The match controller implements it.
class ArmHost {
  public:
    virtual ~ArmHost() = default;
    // The arm has made a piece copy on promotion and is bringing it to the promotion square.
    virtual void AddToCurrentPieces(platform::SceneObject& piece) = 0;
    // The promoted pawn is down beside the board: the mover chooses the new piece.
    virtual void ShowPromotionOption() = 0;
    // The arm has put everything of the move down.
    virtual void FinishedMove() = 0;
    // True while no match runs or after its end.
    virtual bool IsGameFinished() const = 0;
    // The side to move: 0 white, 1 black.
    virtual int CurrentPlayer() const = 0;
};

}  // namespace varnel::game
