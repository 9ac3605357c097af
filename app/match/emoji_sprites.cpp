/*
 * Paints the emoji from geometric shapes in code, with no image files. Each picture is a list of
 * layers running from back to front, so a face disc comes first and its eyes, mouth and tears
 * follow. Small helpers supply the parts that several pictures share, and the last function
 * combines them with a few larger shapes of its own. Coordinates have their origin at the
 * picture's centre, with y pointing up.
 */
#include "app/match/emoji_sprites.hpp"

#include <array>
#include <string>

#include "app/scene/sprite_painter.hpp"

namespace varnel::app {
namespace {

using paint::Layer;
using paint::Shape;
using platform::Color;
using platform::Vec2;

constexpr int kPixels = 128;
constexpr Color kFace{1.0f, 0.80f, 0.20f, 1.0f};
constexpr Color kFaceEdge{0.85f, 0.55f, 0.05f, 1.0f};
constexpr Color kFeature{0.30f, 0.17f, 0.08f, 1.0f};
constexpr Color kMouth{0.55f, 0.12f, 0.10f, 1.0f};
constexpr Color kTear{0.35f, 0.70f, 1.0f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Features placed within 0.9 of the origin stay on the disc. The fill is a parameter so that the
// angry face can be redder while keeping the common edge.
Layer face(Color fill = kFace) {
    return {paint::circle({0, 0}, 0.9f), fill, kFaceEdge, 0.06f};
}
Layer feature(Shape shape, Color c = kFeature) {
    return {std::move(shape), c};
}
// Both eyes form one shape, mirrored at x = -0.32 and 0.32, so a single layer draws the pair.
Shape eyes(float y, Vec2 radii) {
    return paint::unite({paint::ellipse({-0.32f, y}, radii), paint::ellipse({0.32f, y}, radii)});
}
// A smile (from above) or a frown (from below) as a stroke along an arc.
Shape curve(Vec2 centre, float radius, float from, float to, float width = 0.1f) {
    // Angles are in degrees, anticlockwise from the right. The sad mouth runs from 50 to 130 over
    // the top of its circle: its middle is at y = -0.62 + 0.38 = -0.24 and its ends near -0.33,
    // which turns the corners down. The range 215 to 325 passes through the bottom and gives a
    // smile.
    return paint::stroke(paint::arc(centre, radius, from, to), width);
}

std::shared_ptr<const platform::Sprite> picture(const std::string& name,
                                                std::vector<Layer> layers) {
    return paint::paint("emoji-" + name, kPixels, layers);
}

}  // namespace

std::vector<std::shared_ptr<const platform::Sprite>> emojiSprites() {
    // The mouth of a grin: the lower half of a disc with a row of teeth.
    const Shape grinMouth =
        paint::cut(paint::circle({0, -0.1f}, 0.5f), paint::box({0, 0.4f}, {0.6f, 0.5f}));
    // The mouth spans y from -0.6 to -0.1. This box, given by centre and half size, removes
    // everything from -0.82 to -0.18, which leaves a band 0.08 high along the top as the teeth.
    const Shape teeth = paint::cut(grinMouth, paint::box({0, -0.5f}, {0.6f, 0.32f}));
    // The circles overlap at the centre line, since 0.42 is more than 0.38, so no gap opens
    // between the lobes. The triangle's upper corners lie just inside the circles' rims, and its
    // tip is the point of the heart.
    const Shape heart =
        paint::unite({paint::circle({-0.38f, 0.28f}, 0.42f), paint::circle({0.38f, 0.28f}, 0.42f),
                      paint::polygon({{-0.78f, 0.16f}, {0.78f, 0.16f}, {0, -0.82f}})});
    const Shape fist = paint::box({0.1f, -0.3f}, {0.45f, 0.4f}, 0.18f);
    // The thumb starts at y = -0.07 and the fist ends at 0.1, so they overlap and their union gets
    // one common outline. A corner radius equal to the half width makes the thumb's ends round.
    const Shape thumb = paint::box({-0.12f, 0.35f}, {0.14f, 0.42f}, 0.14f);
    const Shape fingers = paint::unite({paint::stroke({{0.05f, -0.08f}, {0.5f, -0.08f}}, 0.05f),
                                        paint::stroke({{0.05f, -0.3f}, {0.5f, -0.3f}}, 0.05f),
                                        paint::stroke({{0.05f, -0.52f}, {0.5f, -0.52f}}, 0.05f)});
    return {
        picture("grin", {face(), feature(eyes(0.25f, {0.1f, 0.16f})), feature(grinMouth, kMouth),
                         feature(teeth, kWhite)}),
        picture("joy", {face(), feature(curve({-0.32f, 0.18f}, 0.14f, 20, 160)),
                        feature(curve({0.32f, 0.18f}, 0.14f, 20, 160)), feature(grinMouth, kMouth),
                        feature(teeth, kWhite),
                        feature(paint::ellipse({-0.66f, 0.02f}, {0.13f, 0.2f}), kTear),
                        feature(paint::ellipse({0.66f, 0.02f}, {0.13f, 0.2f}), kTear)}),
        picture("wow", {face(), feature(eyes(0.25f, {0.11f, 0.14f})),
                        feature(curve({-0.32f, 0.5f}, 0.16f, 40, 140, 0.06f)),
                        feature(curve({0.32f, 0.5f}, 0.16f, 40, 140, 0.06f)),
                        feature(paint::ellipse({0, -0.38f}, {0.18f, 0.24f}), kMouth)}),
        picture("sad", {face(), feature(eyes(0.2f, {0.09f, 0.13f})),
                        feature(curve({0, -0.62f}, 0.38f, 50, 130)),
                        feature(paint::ellipse({0.34f, -0.08f}, {0.08f, 0.13f}), kTear)}),
        picture("angry", {face({1.0f, 0.45f, 0.22f, 1.0f}), feature(eyes(0.12f, {0.09f, 0.1f})),
                          feature(paint::stroke({{-0.55f, 0.42f}, {-0.15f, 0.26f}}, 0.09f)),
                          feature(paint::stroke({{0.55f, 0.42f}, {0.15f, 0.26f}}, 0.09f)),
                          feature(curve({0, -0.66f}, 0.36f, 55, 125))}),
        picture("cool",
                {face(),
                 feature(paint::unite({paint::box({-0.33f, 0.2f}, {0.27f, 0.15f}, 0.1f),
                                       paint::box({0.33f, 0.2f}, {0.27f, 0.15f}, 0.1f),
                                       paint::stroke({{-0.8f, 0.3f}, {0.8f, 0.3f}}, 0.07f)}),
                         {0.08f, 0.08f, 0.12f, 1.0f}),
                 feature(paint::stroke({{-0.5f, 0.26f}, {-0.36f, 0.3f}}, 0.05f), kWhite),
                 feature(curve({0, -0.05f}, 0.42f, 215, 325))}),
        picture("heart", {{heart, {0.92f, 0.12f, 0.22f, 1.0f}, {0.62f, 0.04f, 0.12f, 1.0f}, 0.06f},
                          feature(paint::ellipse({-0.42f, 0.42f}, {0.12f, 0.08f}),
                                  {1.0f, 0.65f, 0.7f, 1.0f})}),
        picture("thumbs",
                {{paint::unite({fist, thumb}), kFace, kFaceEdge, 0.06f},
                 feature(fingers, kFaceEdge),
                 {paint::box({-0.52f, -0.3f}, {0.14f, 0.46f}, 0.04f), {0.2f, 0.45f, 0.85f, 1.0f}}}),
    };
}

}  // namespace varnel::app
