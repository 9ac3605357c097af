/*
 * Builds meshes with the shape builders and judges them by geometry worked out from their vertices
 * and indices, not by stored vertex lists. Three helpers walk the index list in threes, one
 * triangle at a time, and look up vertices without a bounds check, so the first test asserts the
 * index count and range before it calls them. The other tests look at where the lathe blends
 * normals and how append shifts positions and indices.
 */
#include "platform/core/mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <tuple>

namespace platform {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Signed volume by the divergence theorem: positive only when every triangle faces outward.
float volume(const Mesh& m) {
    // The terms are signed volumes of tetrahedra between the origin and a triangle; they can
    // differ in sign and partly cancel, so the sum is kept in double.
    double v = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        v += double(glm::dot(a, glm::cross(b, c))) / 6.0;
    }
    return float(v);
}

// Whether the surface is closed: every edge (by position) is used once in each direction.
bool closed(const Mesh& m) {
    using Key = std::tuple<long, long, long>;
    // Rounding to 1/10000 of a unit makes vertices that share a place but differ in normal count
    // as one point: 0.5 and 0.50001 both become 5000.
    auto key = [](Vec3 p) {
        return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::map<std::pair<Key, Key>, int> edges;
    for (std::size_t i = 0; i < m.indices.size(); i += 3)
        for (int e = 0; e < 3; ++e) {
            const Key a = key(m.vertices[m.indices[i + std::size_t(e)]].position);
            const Key b = key(m.vertices[m.indices[i + std::size_t((e + 1) % 3)]].position);
            // A neighbour that walks the same edge the other way cancels both entries, while an
            // open border leaves +1 and -1. A collapsed edge (a equal to b) adds and subtracts in
            // one entry, which stays at 0.
            ++edges[{a, b}];
            --edges[{b, a}];
        }
    for (const auto& [edge, balance] : edges)
        if (balance != 0) return false;
    return true;
}

// Each triangle's winding agrees with its vertex normals.
bool normalsAgreeWithWinding(const Mesh& m) {
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                     &c = m.vertices[m.indices[i + 2]];
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // The sum can stand for the average normal, since just the sign matters. A triangle
        // without area gives 0 and fails too.
        if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.0f) return false;
    }
    return true;
}

TEST(Mesh, BuildersMakeClosedOutwardSurfacesOfTheRightVolume) {
    const Vec2 vase[] = {{0, 0}, {0.3f, 0}, {0.3f, 0.1f}, {0.15f, 0.3f}, {0.25f, 0.6f}, {0, 0.6f}};
    const Vec2 ell[] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};  // concave, area 4
    // The same outline in reverse order: extrude has to face its triangles outward either way.
    const Vec2 ellClockwise[] = {{0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 0}, {0, 0}};
    constexpr int n = 64;
    const float polygon =
        0.5f * float(n) * std::sin(2 * pi / float(n));  // area of the n-gon in a unit circle
    struct Case {
        std::string name;
        std::function<Mesh()> build;
        // The tolerance is a fraction of the expected volume; 0 means that no volume is given and
        // a positive one will do.
        float expectedVolume, tolerance;
    };
    const Case cases[] = {
        {"box",
         [] {
             return meshes::box({1, 2, 3});
         },
         6.0f, 1e-5f},
        {"cylinder", [] { return meshes::cylinder(0.5f, 2, n); }, polygon * 0.25f * 2, 1e-4f},
        {"sphere", [] { return meshes::sphere(1, n, 32); }, 4.0f / 3 * pi, 0.02f},
        {"torus", [] { return meshes::torus(1, 0.25f, n, 32); }, 2 * pi * pi * 1 * 0.25f * 0.25f,
         0.01f},
        {"lathe", [&] { return meshes::lathe(vase, n); }, 0.0f, 0.0f},
        {"extrude", [&] { return meshes::extrude(ell, 0.5f); }, 2.0f, 1e-5f},
        {"extrude clockwise", [&] { return meshes::extrude(ellClockwise, 0.5f); }, 2.0f, 1e-5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh m = c.build();
        // An empty mesh would pass closed() and normalsAgreeWithWinding(), whose loops would find
        // nothing to reject.
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (const Vertex& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        EXPECT_TRUE(closed(m));
        EXPECT_TRUE(normalsAgreeWithWinding(m));
        if (c.tolerance > 0)
            EXPECT_NEAR(volume(m), c.expectedVolume, c.expectedVolume * c.tolerance);
        else
            EXPECT_GT(volume(m), 0.0f);
    }
}

TEST(Mesh, LatheSmoothsGentleTurnsAndCreasesSharpOnes) {
    const Vec2 profile[] = {{0, 0}, {1, 0}, {1, 1}, {0.9f, 1.5f}, {0, 1.6f}};
    const Mesh m = meshes::lathe(profile, 8, 45.0f);
    // At the rim (1, 0) the bottom and the side meet at 90°: both normals appear, unblended.
    bool down = false, out = false;
    for (const Vertex& v : m.vertices)
        if (std::abs(v.position.y) < 1e-6f &&
            std::abs(glm::length(Vec2(v.position.x, v.position.z)) - 1) < 1e-5f) {
            down |= v.normal.y < -0.999f;
            out |= std::abs(v.normal.y) < 1e-6f;
        }
    EXPECT_TRUE(down);
    EXPECT_TRUE(out);
    // At (1, 1) the side turns by about 11°: one blended normal, tilted up.
    for (const Vertex& v : m.vertices)
        if (std::abs(v.position.y - 1) < 1e-6f) {
            // An unblended side normal would have y = 0 and fail here.
            EXPECT_GT(v.normal.y, 0.01f);
        }
}

TEST(Mesh, AppendOffsetsPositionsAndIndices) {
    Mesh a = meshes::box({1, 1, 1});
    const Mesh b = meshes::box({1, 1, 1});
    a.append(b, {5, 0, 0});
    EXPECT_EQ(a.vertices.size(), 2 * b.vertices.size());
    EXPECT_NEAR(volume(a), 2.0f, 1e-5f);
    // The appended indices move up by the vertex count a had before, which equals b's because both
    // boxes are built alike.
    EXPECT_EQ(a.indices.back(), b.indices.back() + b.vertices.size());
    EXPECT_NEAR(a.vertices.back().position.x, b.vertices.back().position.x + 5, 1e-6f);
}

}  // namespace
}  // namespace platform
