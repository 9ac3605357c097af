#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

namespace platform {
class SceneObject;
}

namespace varnel::game {

class Square;

// What an arm needs from the match controller: the squares, the promotion hand-over, the
// end of a move and whether a match runs. The match controller implements it.
class ArmHost {
  public:
    virtual ~ArmHost() = default;
    // The square with this index (0 = a8 ... 63 = h1).
    virtual Square& GetSquare(std::uint8_t n) = 0;
    // Takes `piece` off the board for good: returns the free place beside the board where the
    // arm sets it down, which the host keeps as the piece's place.
    virtual glm::vec3 PlaceCapturedPiece(platform::SceneObject& piece) = 0;
    // Adds a piece copy made on promotion to the pieces of the side to move.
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
