// The chess piece models: smooth lathed pieces and a sculpted knight, base on y = 0, facing +z.
#pragma once

#include <memory>
#include <string_view>

#include "platform/core/mesh.hpp"

namespace varnel::app {

// The mesh of a piece by its model name ("Pawn", "Castle", "Knight", "Bishop", "Queen", "King").
// Meshes are made once and shared; an unknown name gives null.
std::shared_ptr<const platform::Mesh> pieceMesh(std::string_view name);

}  // namespace varnel::app
