#pragma once

#include <cstdint>
#include <vector>

#include "game/arm/Arm.h"

class ktSimpleMove;

namespace platform {
class SceneObject;
}

namespace varnel::game {

class Square;

// Which piece model stands on which square of the 3D table, and which models left the board
// by which move: the one writer of `Square::currentPiece`. A move is recorded here and turned
// into the carries its arm plays.
class TablePieces {
  public:
    std::vector<Square*> squares;  // [n] is the square of rules index n (0 = a8 ... 63 = h1)

    // Every square holds its start-position model again; the record of moves is forgotten.
    void Reset();
    // Records `move`, just made on the rules board, and returns the carries that play it: a
    // captured model first, to the next free place in its colour's rows beside the board, then
    // the mover, then a castling rook or a pawn taken en passant (to its place likewise).
    std::vector<Carry> Play(const ktSimpleMove& move);
    // What taking back a move asks of its arm.
    struct TakeBackCarries {
        std::vector<Carry> carries;                // in the order the arm plays them
        platform::SceneObject* retired = nullptr;  // a promoted piece leaving play, if any
    };
    // Forgets the last recorded move, `move` (just reverted on the rules board), and returns the
    // carries that undo it: the mover back (a promoted piece to `offPos` and its pawn back from
    // beside the board), a castling rook back, then a captured model from where it was put down.
    TakeBackCarries TakeBack(const ktSimpleMove& move, platform::Vec3 offPos);
    // The piece chosen on promotion now stands on `square` in place of the pawn.
    void Promote(platform::SceneObject& piece, std::uint8_t square);
    // The models of one colour taken off the board, in the order taken: the k-th stands at
    // CapturedPiecePlace(white, k).
    std::vector<platform::SceneObject*> Captured(bool white) const;
    // The square on which `piece` stands, or none.
    Square* SquareOf(const platform::SceneObject* piece) const;

  private:
    // What one move took off the board.
    struct Record {
        platform::SceneObject* captured = nullptr;  // the captured model, if any
        std::uint8_t capturedOn = 0;                // the square it stood on
        bool capturedWhite = false;                 // the captured model is white
        platform::SceneObject* pawn = nullptr;      // a promoted pawn, set down beside the board
    };

    // Takes the model on `square`, of colour `white`, off to its place beside the board.
    Carry TakeOff(std::uint8_t square, bool white, Record& record);
    // Moves the model on `from` to `to`.
    Carry Shift(std::uint8_t from, std::uint8_t to);
    // Sets `piece` from wherever it lies back on `square`.
    Carry Return(platform::SceneObject& piece, std::uint8_t square);

    std::vector<Record> played_;  // one per move since the reset
};

}  // namespace varnel::game
