// Which part of the 3D picture can have changed since the last frame: screen rectangles of what
// moved, changed its look, appeared or went, and of the shadows that moved with it. The renderer
// redraws only those and keeps the rest of last frame's picture. Plain arithmetic, no GL.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/core/mesh.hpp"
#include "platform/core/mesh_renderer.hpp"

namespace platform::sdl {

// A rectangle of pixels, x0 <= x < x1 and y0 <= y < y1, rows from the bottom as GL counts them.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    bool overlaps(const PixelRect& o) const {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    PixelRect widened(int by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The smallest rectangle holding both (an empty one adds nothing).
PixelRect unite(const PixelRect& a, const PixelRect& b);
// The part of `a` inside `b`.
PixelRect intersect(const PixelRect& a, const PixelRect& b);
// Joins rectangles that nearly touch, and then the pairs that waste least until only a few are
// left: each rectangle is one more pass of drawing.
void mergeRects(std::vector<PixelRect>& rects);

// An axis-aligned box.
struct Bounds {
    Vec3 min{0.0f}, max{0.0f};
};

// The screen rectangles one object covers: a long one is cut across into a few pieces, since a
// diagonal arm covers far less of the screen than its whole box's rectangle.
struct Footprint {
    static constexpr int kMostPieces = 4;
    std::array<PixelRect, kMostPieces> rects{};
    int count = 0;

    void add(const PixelRect& r) { rects[count++] = r; }
    PixelRect united() const;
};

// The box around a mesh's vertices.
Bounds boundsOf(const Mesh& mesh);
// The pixels a box, placed by `world` and seen through `viewProjection`, can cover in a picture
// of the given size.
PixelRect screenRectOf(const Bounds& box, const Mat4& world, const Mat4& viewProjection, int width,
                       int height);

// One mesh renderer as this frame draws it.
struct DrawnItem {
    const MeshRenderer* renderer;
    Mat4 world;
    Bounds bounds;        // the mesh's, in its own space
    bool castsShadow;     // goes into the shadow map
    bool receivesShadow;  // samples the shadow map
};

// Follows the drawn items from frame to frame and says what to redraw.
class DamageTracker {
  public:
    // How far, in shadow-map texels, a caster's edge reaches in the filtered shadow lookup.
    static constexpr float kShadowReachTexels = 3.0f;

    // Takes this frame's items, the camera's and the light's view-projections, the picture's
    // size and the shadow map's. Returns the rectangles to redraw, few and not overlapping much,
    // or the whole picture when `full` is set (or the change is too large to be worth it).
    // Remembers the items for the next frame either way.
    const std::vector<PixelRect>& update(std::span<const DrawnItem> items,
                                         const Mat4& viewProjection,
                                         const Mat4& lightViewProjection, int width, int height,
                                         int shadowSize, bool full);
    // The screen rectangle of this frame's item `index` (in the span given to update).
    const PixelRect& itemRect(std::size_t index) const { return itemRects_[index]; }
    // The share of the picture the last update asked to redraw (0..1).
    float redrawnFraction() const { return fraction_; }

  private:
    struct Kept {
        Mat4 world;
        const Mesh* mesh;
        Material material;
        const Sprite* texture;
        bool castsShadow, receivesShadow, background;
        Footprint rect, shadow;  // on the screen, as last drawn
        std::uint64_t frame;
    };
    void add(const PixelRect& rect);
    void add(const Footprint& footprint);
    PixelRect shadowRect(const Bounds& caster, const Mat4& world,
                         std::span<const DrawnItem> items) const;

    std::unordered_map<const MeshRenderer*, Kept> kept_;
    std::vector<PixelRect> itemRects_, rects_;
    // Each item's box in the light's clip space this frame: its corners there, the box around
    // them, and the way back into the item's own space.
    struct Receiver {
        std::array<Vec3, 8> corners;
        Bounds around;
        Mat4 localFromLight;
    };
    std::vector<Receiver> receivers_;
    Mat4 viewProjection_{1.0f}, light_{1.0f}, lightInverse_{1.0f};
    int width_ = 0, height_ = 0, shadowSize_ = 1;
    float fraction_ = 1;
    std::uint64_t frame_ = 0;
};

}  // namespace platform::sdl
