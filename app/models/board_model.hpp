// The board, the table under it and the highlight ring of a square.
#pragma once

#include <memory>

#include "platform/core/mesh.hpp"

namespace varnel::app {

// How far the frame reaches out from the squares' edge.
inline constexpr float kBoardFrameWidth = 0.024f;
// The frame's flat top: its height, and where it begins and ends out from the squares' edge
// (bevels lie on both sides of it).
inline constexpr float kBoardFrameTop = 0.0025f;
inline constexpr float kBoardFrameFlatFrom = 0.0035f;
inline constexpr float kBoardFrameFlatTo = kBoardFrameWidth - 0.006f;

// The light squares as one mesh, top face at y = 0 (centred on the board's centre).
std::shared_ptr<const platform::Mesh> lightSquaresMesh();
// The dark squares.
std::shared_ptr<const platform::Mesh> darkSquaresMesh();
// The wood under the squares.
std::shared_ptr<const platform::Mesh> boardSlabMesh();
// Two opposite strips of the bevelled frame around the squares, its top just above y = 0: those
// running along z (the board's left and right), or those running along x.
std::shared_ptr<const platform::Mesh> boardFrameMesh(bool alongZ);
// The round table top the board lies on.
std::shared_ptr<const platform::Mesh> tableMesh();
// The ring that lies on a square to mark it, centred on the square.
std::shared_ptr<const platform::Mesh> ringMesh();

}  // namespace varnel::app
