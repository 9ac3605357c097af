#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/sprite.hpp"

class ktSquareScript;

// One piece sprite of the flat board. It reports presses and releases to the board and shows
// the sprite of its type; the sprite drawer is the mesh renderer on the same object.
class ktChessPieceScript : public platform::ComponentOf<ktChessPieceScript> {
  public:
    /// The piece codes of the rules: positive white, negative black.
    enum class Type : std::int8_t {
        WhitePawn = 1,
        WhiteRook = 2,
        WhiteKnight = 3,
        WhiteBishop = 4,
        WhiteQueen = 5,
        WhiteKing = 6,
        BlackPawn = -1,
        BlackRook = -2,
        BlackKnight = -3,
        BlackBishop = -4,
        BlackQueen = -5,
        BlackKing = -6,
    };
    using Callback = std::function<void(ktChessPieceScript*)>;

    bool white = true;
    ktSquareScript* square = nullptr;  ///< where it stands; none when captured
    /// Black king, queen, bishop, knight, rook, pawn, then white pawn, rook, knight, bishop,
    /// queen, king (set by the scene).
    std::vector<std::shared_ptr<const platform::Sprite>> sprites;
    Type type = Type::WhitePawn;
    bool dead = false;
    /// Where the pointer was when it last let go of this piece (screen pixels).
    platform::Vec2 releasePoint{0.0f};

    /// Stores the press and release callbacks.
    void SetCallbacks(Callback onDown, Callback onUp);
    /// Sets the type and shows its sprite.
    void SetType(Type toType);
    /// The same by piece code.
    void SetType(int toType);
    /// Stands on startSquare (alive); moves there when it exists.
    void StartAtSquare(ktSquareScript* startSquare);
    /// Moves onto newSquare.
    void moveToSquare(ktSquareScript* newSquare);

  protected:
    void onPointerDown(const platform::PointerEvent& e) override;
    void onPointerUp(const platform::PointerEvent& e) override;

  private:
    Callback _onDown;
    Callback _onUp;
};
