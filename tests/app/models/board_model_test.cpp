// The board's frame: four strips whose mitred ends meet on the corners' diagonals.
#include "app/models/board_model.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "game/arm/TableGeometry.h"

namespace varnel::app {
namespace {

TEST(BoardModel, TheFrameStripsMeetOnTheDiagonalsWithoutOverlapping) {
    // Strips overlapping at a corner draw two surfaces in one place, and the one that wins the
    // depth test changes from pixel to pixel: a visible step. Mitred, the strips along z keep to
    // |z| <= |x| and those along x to |x| <= |z|, and both still reach the frame's outer corners.
    constexpr float kOuter = game::kEdge + kBoardFrameWidth;
    for (const bool alongZ : {true, false}) {
        const auto mesh = boardFrameMesh(alongZ);
        int corners = 0;
        for (const auto& v : mesh->vertices) {
            const float along = std::abs(alongZ ? v.position.z : v.position.x);
            const float across = std::abs(alongZ ? v.position.x : v.position.z);
            EXPECT_LE(along, across + 1e-6f) << (alongZ ? "sides" : "ends");
            corners += std::abs(along - kOuter) < 1e-6f && std::abs(across - kOuter) < 1e-6f;
        }
        EXPECT_GT(corners, 0) << (alongZ ? "sides" : "ends");
    }
}

}  // namespace
}  // namespace varnel::app
