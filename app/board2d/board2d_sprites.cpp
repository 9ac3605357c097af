/*
 * Composes each picture from simple shapes in a space that runs from -1 to 1 with y upwards, then
 * has them painted as coloured layers, the first lowest. The piece functions supply outlines and
 * details() the inner marks; coloured pieces and silhouettes share both, so a change of shape
 * shows in both. Pictures are kept in function-local statics: the piece set and the two border
 * faces are painted whole on first use, the silhouettes one kind at a time. Callers share the kept
 * sprites, which they can read but not change.
 */
#include "app/board2d/board2d_sprites.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "app/board2d/board2d_geometry.hpp"
#include "app/scene/board_glyphs.hpp"
#include "app/scene/sprite_painter.hpp"

namespace varnel::app::board2d {
namespace {

using paint::Shape;
using platform::Color;
using platform::Vec2;

constexpr int kPiecePixels = 192;
constexpr int kBorderPixels = 768;

// The foot every piece stands on, and its collar.
Shape foot() {
    // Boxes take a centre and half extents. The slab spans y -0.82 to -0.62 and the collar -0.64
    // to -0.48, so they overlap and merge into one outline. The bodies below end between -0.5 and
    // -0.56, inside the collar, for the same reason.
    return paint::unite({paint::box({0, -0.72f}, {0.6f, 0.1f}, 0.07f),
                         paint::box({0, -0.56f}, {0.48f, 0.08f}, 0.05f)});
}

Shape pawn() {
    return paint::unite(
        {foot(), paint::circle({0, 0.36f}, 0.24f), paint::box({0, 0.1f}, {0.24f, 0.055f}, 0.05f),
         paint::polygon({{-0.15f, 0.12f}, {0.15f, 0.12f}, {0.36f, -0.54f}, {-0.36f, -0.54f}})});
}

Shape rook() {
    const Shape top = paint::box({0, 0.5f}, {0.44f, 0.18f}, 0.03f);
    // The notches cover x 0.1 to 0.24 on either side and rise above the top's edge at 0.68, so
    // cutting them leaves three battlements, each 0.2 wide.
    const Shape notches = paint::unite(
        {paint::box({-0.17f, 0.66f}, {0.07f, 0.12f}), paint::box({0.17f, 0.66f}, {0.07f, 0.12f})});
    return paint::unite(
        {foot(), paint::cut(top, notches),
         paint::polygon({{-0.3f, 0.34f}, {0.3f, 0.34f}, {0.38f, -0.5f}, {-0.38f, -0.5f}}),
         paint::box({0, 0.3f}, {0.4f, 0.05f}, 0.03f)});
}

Shape bishop() {
    return paint::unite(
        {foot(), paint::ellipse({0, 0.24f}, {0.28f, 0.38f}), paint::circle({0, 0.72f}, 0.1f),
         paint::box({0, -0.12f}, {0.3f, 0.055f}, 0.05f),
         paint::polygon({{-0.14f, -0.1f}, {0.14f, -0.1f}, {0.36f, -0.54f}, {-0.36f, -0.54f}})});
}

// One closed outline, listed from the foot's left corner up the throat, round the muzzle at x
// -0.56 to the ear at y 0.86 and down the back, so the knight looks left. The eye and mane in
// details() are placed to fit these points.
Shape knight() {
    return paint::unite({foot(), paint::polygon({{-0.34f, -0.56f},
                                                 {-0.14f, -0.24f},
                                                 {-0.04f, 0.02f},
                                                 {-0.40f, -0.08f},
                                                 {-0.56f, 0.04f},
                                                 {-0.52f, 0.24f},
                                                 {-0.16f, 0.56f},
                                                 {-0.04f, 0.66f},
                                                 {0.08f, 0.86f},
                                                 {0.16f, 0.64f},
                                                 {0.36f, 0.48f},
                                                 {0.48f, 0.14f},
                                                 {0.46f, -0.56f}})});
}

Shape queen() {
    std::vector<Shape> parts{
        foot(),
        paint::polygon({{-0.34f, -0.08f},
                        {-0.58f, 0.46f},
                        {-0.42f, 0.2f},
                        {-0.3f, 0.6f},
                        {-0.14f, 0.24f},
                        {0.0f, 0.68f},
                        {0.14f, 0.24f},
                        {0.3f, 0.6f},
                        {0.42f, 0.2f},
                        {0.58f, 0.46f},
                        {0.34f, -0.08f}}),
        paint::polygon({{-0.34f, -0.06f}, {0.34f, -0.06f}, {0.46f, -0.54f}, {-0.46f, -0.54f}}),
        paint::box({0, -0.08f}, {0.36f, 0.05f}, 0.04f)};
    // These are the five outer points of the crown's zigzag above; move a point there and its ball
    // must move with it.
    for (Vec2 tip : {Vec2{-0.58f, 0.46f}, Vec2{-0.3f, 0.6f}, Vec2{0.0f, 0.68f}, Vec2{0.3f, 0.6f},
                     Vec2{0.58f, 0.46f}})
        parts.push_back(paint::circle(tip, 0.08f));
    return paint::unite(std::move(parts));
}

Shape king() {
    return paint::unite(
        {foot(), paint::circle({-0.24f, 0.22f}, 0.25f), paint::circle({0.24f, 0.22f}, 0.25f),
         paint::box({0, 0.1f}, {0.3f, 0.2f}, 0.04f),
         paint::polygon({{-0.34f, -0.06f}, {0.34f, -0.06f}, {0.46f, -0.54f}, {-0.46f, -0.54f}}),
         paint::box({0, -0.08f}, {0.36f, 0.05f}, 0.04f),
         paint::box({0, 0.64f}, {0.06f, 0.22f}, 0.02f),
         paint::box({0, 0.66f}, {0.17f, 0.055f}, 0.02f)});
}

// Lines inside a piece that show its form: the bishop's slit, the knight's eye and mane, the
// bands of the crowns.
Shape details(int kind) {
    switch (kind) {
        case 3:
            return paint::unite(
                {paint::circle({-0.08f, 0.38f}, 0.055f),
                 paint::stroke({{0.3f, 0.44f}, {0.38f, 0.12f}, {0.36f, -0.3f}}, 0.04f)});
        case 4:
            return paint::stroke({{-0.06f, 0.18f}, {0.12f, 0.42f}}, 0.05f);
        case 5:
        case 6:
            return paint::stroke({{-0.3f, 0.04f}, {0.3f, 0.04f}}, 0.04f);
        default:
            // A circle of negative radius contains no point: painting it adds nothing and cutting
            // it removes nothing, so callers need no special case for pawn and rook.
            return paint::circle({0, 0}, -1.0f);  // none
    }
}

// Ordered by kind, 1 pawn to 6 king, and indexed with kind - 1. The cases in details() use the
// same numbers, so the two must change together.
constexpr std::array<Shape (*)(), 6> kShapes{pawn, rook, knight, bishop, queen, king};

// Takes -6 to -1 for black and 1 to 6 for white; the table lookup is unchecked, so 0 is not
// allowed. For example -4 gives kind 4, a bishop from kShapes[3], in the dark fill.
SpriteRef pieceSprite(int code) {
    const int kind = std::abs(code);
    const bool white = code > 0;
    const Color ink{0.12f, 0.11f, 0.1f, 1.0f};
    const Color fill = white ? Color{0.97f, 0.95f, 0.9f, 1.0f} : Color{0.2f, 0.19f, 0.19f, 1.0f};
    // The dark ink would hardly show on the black pieces' fill, so their inner lines are light;
    // the outline stays ink for both colours.
    const Color line = white ? ink : Color{0.86f, 0.84f, 0.8f, 1.0f};
    const Shape body = kShapes[static_cast<std::size_t>(kind - 1)]();
    // A soft shadow under the piece lifts it off the square.
    const paint::Layer layers[] = {
        {paint::ellipse({0.04f, -0.8f}, {0.66f, 0.12f}), {0, 0, 0, 0.22f}},
        {body, fill, ink, 0.075f},
        {details(kind), line},
    };
    return paint::paint((white ? "white " : "black ") + std::to_string(kind), kPiecePixels, layers);
}

SpriteRef paintBorder(bool flipped) {
    const Color wood{0.3f, 0.21f, 0.15f, 1.0f};
    const Color edge{0.52f, 0.4f, 0.28f, 1.0f};
    const Color ink{0.93f, 0.88f, 0.78f, 1.0f};
    const float half = 8 * kSquare / kBorderSide;  // the squares' part of the picture's -1..1
    const float cell = 2.0f * half / 8.0f;
    const float margin = (1.0f - half) * 0.5f;  // the middle of the frame's width
    // The edge box also fills the area of the squares and reaches 0.012 beyond it, which leaves a
    // thin rim round them.
    std::vector<paint::Layer> layers{
        {paint::box({0, 0}, {1.0f, 1.0f}, 0.03f), wood},
        {paint::box({0, 0}, {half + 0.012f, half + 0.012f}), edge},
    };
    for (int i = 0; i < 8; ++i) {
        // The middle of square i along a side. If half were 0.8, cell would be 0.2 and the middles
        // would run from -0.7 to 0.7.
        const float along = -half + cell * (static_cast<float>(i) + 0.5f);
        const char file = static_cast<char>(flipped ? 'h' - i : 'a' + i);
        const char rank = static_cast<char>(flipped ? '1' + i : '8' - i);
        // Files go in the bottom strip from left to right. Ranks go in the left strip at -along,
        // so i = 0 is the top: 8 for White, 1 when flipped.
        layers.push_back(boardLabel(file, {along, -half - margin}, margin * 0.9f, ink));
        layers.push_back(boardLabel(rank, {-half - margin, -along}, margin * 0.9f, ink));
    }
    auto sprite = paint::paint(flipped ? "border flipped" : "border", kBorderPixels, layers);
    // The board picture is turned round to show this face: store it turned round too.
    if (flipped) {
        auto& px = sprite->rgba;
        // Reversing the order of the pixels turns the picture by 180 degrees. Whole groups of four
        // values are swapped, so the channels keep their order. With four pixels, 0 swaps with 12
        // and 4 with 8, then a passes b and the loop ends.
        for (std::size_t a = 0, b = px.size() - 4; a < b; a += 4, b -= 4)
            std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(a),
                             px.begin() + static_cast<std::ptrdiff_t>(a + 4),
                             px.begin() + static_cast<std::ptrdiff_t>(b));
    }
    return sprite;
}

}  // namespace

const std::vector<SpriteRef>& pieceSprites() {
    static const std::vector<SpriteRef> sprites = [] {
        std::vector<SpriteRef> out;
        // There is no code 0, so a black piece is at code + 6 and a white one at code + 5: -6 is
        // at 0, -1 at 5, 1 at 6 and 6 at 11.
        for (int code : {-6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6})
            out.push_back(pieceSprite(code));
        return out;
    }();
    return sprites;
}

SpriteRef pieceSilhouette(int kind) {
    static std::array<SpriteRef, 6> painted;
    // at() throws std::out_of_range for a kind outside 1 to 6, before the unchecked kShapes lookup
    // below is reached.
    SpriteRef& sprite = painted.at(static_cast<std::size_t>(kind - 1));
    if (sprite == nullptr) {
        // With a single colour, inner lines could not stand out, so they are cut out as holes.
        const paint::Layer layers[] = {
            {paint::cut(kShapes[static_cast<std::size_t>(kind - 1)](), details(kind)),
             {1, 1, 1, 1}}};
        sprite = paint::paint("silhouette " + std::to_string(kind), kPiecePixels, layers);
    }
    return sprite;
}

SpriteRef borderSprite(bool flipped) {
    static const SpriteRef faces[2] = {paintBorder(false), paintBorder(true)};
    return faces[flipped ? 1 : 0];
}

}  // namespace varnel::app::board2d
