#include "platform/sdl/gl/damage.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>

namespace platform::sdl {
namespace {

// Above this share of the picture one whole redraw is as cheap as the pieces.
constexpr float kMostOfThePicture = 0.6f;
// What one more scissored pass costs (its draw calls and their vertices), in pixels shaded:
// two rectangles closer than that are redrawn as one.
constexpr long kPassCostPixels = 128 * 128;
constexpr std::size_t kMostRects = 6;
// The depth bias a receiver's lookup takes, and a little more, in the light's depth units (-1..1).
constexpr float kBiasReach = 0.02f;

using Corners = std::array<Vec3, 8>;

Corners cornersOf(const Bounds& b, const Mat4& matrix) {
    Corners out;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                         i & 4 ? b.max.z : b.min.z};
        out[i] = Vec3(matrix * Vec4(local, 1.0f));
    }
    return out;
}

// The box cut across its longest side into pieces about as long as it is wide.
std::array<Bounds, Footprint::kMostPieces> piecesOf(const Bounds& b, int& count) {
    const Vec3 size = b.max - b.min;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
    const float width = std::max(size[(axis + 1) % 3], size[(axis + 2) % 3]);
    count = std::clamp(width > 0.0f ? static_cast<int>(size[axis] / width + 0.5f) : 1, 1,
                       Footprint::kMostPieces);
    std::array<Bounds, Footprint::kMostPieces> pieces;
    for (int i = 0; i < count; ++i) {
        pieces[i] = b;
        pieces[i].min[axis] = b.min[axis] + size[axis] * static_cast<float>(i) / count;
        pieces[i].max[axis] = i + 1 == count
                                  ? b.max[axis]
                                  : b.min[axis] + size[axis] * static_cast<float>(i + 1) / count;
    }
    return pieces;
}

Bounds boxAround(std::span<const Vec3> points) {
    Bounds b{points[0], points[0]};
    for (const Vec3& p : points) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// A convex polygon of a few corners, clipped in place by half-spaces.
struct Polygon {
    std::array<Vec3, 16> at;
    int count = 0;

    // Keeps the part where coordinate `axis` is at least `limit` (`sign` 1) or at most it (-1).
    void clip(int axis, float limit, float sign) {
        std::array<Vec3, 16> kept;
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const Vec3& a = at[i];
            const Vec3& b = at[(i + 1) % count];
            const float da = (a[axis] - limit) * sign, db = (b[axis] - limit) * sign;
            if (da >= 0) kept[n++] = a;
            if ((da < 0) != (db < 0)) kept[n++] = a + (b - a) * (da / (da - db));
        }
        at = kept;
        count = n;
    }
};

}  // namespace

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const PixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                      std::min(a.y1, b.y1)};
    return r.empty() ? PixelRect{} : r;
}

PixelRect Footprint::united() const {
    PixelRect all;
    for (int i = 0; i < count; ++i) all = unite(all, rects[i]);
    return all;
}

Bounds boundsOf(const Mesh& mesh) {
    if (mesh.vertices.empty()) return {};
    Bounds b{mesh.vertices[0].position, mesh.vertices[0].position};
    for (const Vertex& v : mesh.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

// The pixels that points, seen through `clipFrom`, can cover: all of the picture when one lies
// behind the eye (its projection is unbounded there).
static PixelRect screenRect(std::span<const Vec3> points, const Mat4& clipFrom, int width,
                            int height) {
    const PixelRect picture{0, 0, width, height};
    if (points.empty()) return {};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vec3& p : points) {
        const Vec4 clip = clipFrom * Vec4(p, 1.0f);
        if (!(clip.w > 1e-6f)) return picture;
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width);
        const float y = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    if (!(x1 > -1e6f && y1 > -1e6f && x0 < 1e6f && y0 < 1e6f)) return picture;
    // A pixel is covered when its centre is; one more for rounding in the rasteriser.
    const PixelRect r{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                      static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
    return intersect(r, picture);
}

PixelRect screenRectOf(const Bounds& box, const Mat4& world, const Mat4& viewProjection, int width,
                       int height) {
    return screenRect(cornersOf(box, world), viewProjection, width, height);
}

void DamageTracker::add(const PixelRect& rect) {
    if (!rect.empty()) rects_.push_back(rect);
}

void DamageTracker::add(const Footprint& footprint) {
    for (int i = 0; i < footprint.count; ++i) add(footprint.rects[i]);
}

// Where the caster's shadow can fall on the screen: the receivers' parts inside the column the
// caster shades, from its nearest point to the light down to the shadow map's far end. Worked
// out in the light's clip space, where that column is a box.
PixelRect DamageTracker::shadowRect(const Bounds& caster, const Mat4& world,
                                    std::span<const DrawnItem> items) const {
    const Corners inLight = cornersOf(caster, light_ * world);
    Bounds column = boxAround(inLight);
    const float reach = kShadowReachTexels * 2.0f / static_cast<float>(shadowSize_);
    column.min = glm::max(column.min - Vec3(reach, reach, kBiasReach), Vec3(-1.0f));
    column.max = Vec3(glm::min(Vec2(column.max) + reach, Vec2(1.0f)), 1.0f);
    if (column.min.x >= column.max.x || column.min.y >= column.max.y || column.min.z >= 1.0f)
        return {};
    const Mat4 screenFromLight = viewProjection_ * lightInverse_;
    std::vector<Vec3> points;
    PixelRect rect;
    for (std::size_t r = 0; r < items.size(); ++r) {
        if (!items[r].receivesShadow) continue;
        const Receiver& receiver = receivers_[r];
        const Bounds& box = receiver.around;
        if (box.max.x < column.min.x || box.min.x > column.max.x || box.max.y < column.min.y ||
            box.min.y > column.max.y || box.max.z < column.min.z || box.min.z > column.max.z)
            continue;
        // The receiver's box and the column meet in a convex solid. Its corners: the box's faces
        // cut by the column, and the column's corners inside the box.
        constexpr int kFace[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        points.clear();
        for (const auto& face : kFace) {
            Polygon p;
            for (int c : face) p.at[p.count++] = receiver.corners[c];
            for (int axis = 0; axis < 3 && p.count > 0; ++axis) {
                p.clip(axis, column.min[axis], 1.0f);
                if (p.count > 0) p.clip(axis, column.max[axis], -1.0f);
            }
            points.insert(points.end(), p.at.begin(), p.at.begin() + p.count);
        }
        const Bounds& local = items[r].bounds;
        const Vec3 slack = (local.max - local.min) * 1e-4f + 1e-6f;
        for (const Vec3& corner : cornersOf(column, Mat4(1.0f))) {
            const Vec3 l = Vec3(receiver.localFromLight * Vec4(corner, 1.0f));
            if (glm::all(glm::greaterThanEqual(l, local.min - slack)) &&
                glm::all(glm::lessThanEqual(l, local.max + slack)))
                points.push_back(corner);
        }
        rect = unite(rect, screenRect(points, screenFromLight, width_, height_));
    }
    return rect;
}

void mergeRects(std::vector<PixelRect>& rects) {
    // Rectangles that nearly touch are cheaper as one pass.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
                const PixelRect u = unite(rects[i], rects[j]);
                if (u.area() <= rects[i].area() + rects[j].area() + kPassCostPixels) {
                    rects[i] = u;
                    rects.erase(rects.begin() + static_cast<long>(j));
                    merged = true;
                }
            }
        }
    }
    // And no more passes than a few: join the pairs that waste least.
    while (rects.size() > kMostRects) {
        std::size_t bi = 0, bj = 1;
        long best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const long waste =
                    unite(rects[i], rects[j]).area() - rects[i].area() - rects[j].area();
                if (best < 0 || waste < best) best = waste, bi = i, bj = j;
            }
        }
        rects[bi] = unite(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<long>(bj));
    }
}

const std::vector<PixelRect>& DamageTracker::update(std::span<const DrawnItem> items,
                                                    const Mat4& viewProjection,
                                                    const Mat4& lightViewProjection, int width,
                                                    int height, int shadowSize, bool full) {
    ++frame_;
    full = full || width != width_ || height != height_;
    viewProjection_ = viewProjection;
    light_ = lightViewProjection;
    lightInverse_ = glm::inverse(lightViewProjection);
    width_ = width, height_ = height, shadowSize_ = shadowSize;
    rects_.clear();
    itemRects_.clear();
    receivers_.clear();
    for (const DrawnItem& item : items) {
        const Mat4 inLight = light_ * item.world;
        const Corners corners = cornersOf(item.bounds, inLight);
        receivers_.push_back({corners, boxAround(corners), glm::inverse(inLight)});
    }

    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawnItem& item = items[i];
        const MeshRenderer& r = *item.renderer;
        int count = 0;
        const auto pieces = piecesOf(item.bounds, count);
        Footprint rect, shadow;
        for (int p = 0; p < count; ++p) {
            rect.add(screenRectOf(pieces[p], item.world, viewProjection, width, height));
            if (item.castsShadow) shadow.add(shadowRect(pieces[p], item.world, items));
        }
        itemRects_.push_back(rect.united());
        auto [at, added] = kept_.try_emplace(&r);
        Kept& k = at->second;
        if (added) {
            add(rect);
            add(shadow);
        } else {
            const bool moved = k.world != item.world || k.mesh != r.mesh.get() ||
                               k.castsShadow != item.castsShadow;
            if (moved || k.material != r.material || k.texture != r.texture.get() ||
                k.receivesShadow != item.receivesShadow || k.background != r.background) {
                add(k.rect);
                add(rect);
            }
            if (moved) {
                add(k.shadow);
                add(shadow);
            }
        }
        k = Kept{item.world,          r.mesh.get(), r.material, r.texture.get(), item.castsShadow,
                 item.receivesShadow, r.background, rect,       shadow,          frame_};
    }
    std::erase_if(kept_, [this](const auto& entry) {
        const Kept& gone = entry.second;
        if (gone.frame == frame_) return false;
        add(gone.rect);
        add(gone.shadow);
        return true;
    });

    mergeRects(rects_);
    long area = 0;
    for (const PixelRect& r : rects_) area += r.area();
    const long picture = std::max(1L, long(width) * long(height));
    fraction_ = static_cast<float>(area) / static_cast<float>(picture);
    if (full || fraction_ > kMostOfThePicture) {
        rects_.assign(1, PixelRect{0, 0, width, height});
        fraction_ = 1;
    }
    return rects_;
}

}  // namespace platform::sdl
