// The flat board's pictures, painted in code: the twelve pieces and the border's two faces.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/sprite.hpp"

namespace varnel::app::board2d {

using SpriteRef = std::shared_ptr<const platform::Sprite>;

// Black king, queen, bishop, knight, rook, pawn, then white pawn, rook, knight, bishop, queen,
// king: the order the pieces index by code. Painted once per run.
const std::vector<SpriteRef>& pieceSprites();
// A piece's outline filled white, for pictures that the game tints (the promotion choice):
// `kind` is the piece code's size, 1 pawn to 6 king. Painted once per run and kind.
SpriteRef pieceSilhouette(int kind);
// The frame round the squares with the files and ranks, as White sees it (`flipped` false) or
// as Black does; the flipped face is stored turned round, since the board picture is turned
// round to show it. Painted once per run.
SpriteRef borderSprite(bool flipped);

}  // namespace varnel::app::board2d
