// The board, the table under it and the highlight ring of a square.
#pragma once

#include <memory>

#include "platform/core/mesh.hpp"

namespace varnel::app {

// The light squares as one mesh, top face at y = 0 (centred on the board's centre).
std::shared_ptr<const platform::Mesh> lightSquaresMesh();
// The dark squares.
std::shared_ptr<const platform::Mesh> darkSquaresMesh();
// The wooden frame around the squares, its top just below y = 0.
std::shared_ptr<const platform::Mesh> boardFrameMesh();
// The round table top the board lies on.
std::shared_ptr<const platform::Mesh> tableMesh();
// The ring that lies on a square to mark it, centred on the square.
std::shared_ptr<const platform::Mesh> ringMesh();

}  // namespace varnel::app
