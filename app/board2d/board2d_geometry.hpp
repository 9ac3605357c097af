// Sizes of the flat board in world units, shared by its scene and its pictures.
#pragma once

namespace varnel::app::board2d {

inline constexpr float kSquare = 0.5f;      // one square
inline constexpr float kBorderSide = 4.8f;  // the border picture round the eight squares

}  // namespace varnel::app::board2d
