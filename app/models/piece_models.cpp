#include "app/models/piece_models.hpp"

#include <glm/gtc/quaternion.hpp>
#include <map>
#include <string>
#include <vector>

namespace varnel::app {
namespace {

using platform::Mesh;
using platform::Vec2;
using platform::Vec3;
namespace meshes = platform::meshes;

// Few segments: the pieces are small on screen, and a software GPU pays for every triangle.
constexpr int kSegments = 16;

// Profiles in millimetres (x = radius, y = height), scaled to scene units when lathed.
Mesh lathe(std::vector<Vec2> profile) {
    for (Vec2& p : profile) p *= 0.001f;
    return meshes::lathe(profile, kSegments, 40.0f);
}

// The foot every piece stands on: a wide disc with a rounded rim and a collar.
std::vector<Vec2> foot(float r) {
    return {{0, 0}, {r, 0}, {r, 1.8f}, {r * 0.86f, 3.6f}, {r * 0.9f, 5.0f}, {r * 0.7f, 6.6f}};
}

Mesh pawn() {
    auto p = foot(13.5f);
    p.insert(p.end(), {{7.2f, 9},
                       {5.6f, 14},
                       {4.6f, 19},
                       {7.4f, 20.5f},
                       {7.6f, 21.5f},
                       {4.4f, 22.6f},
                       {6.0f, 24},
                       {7.6f, 26.5f},
                       {8.0f, 29},
                       {7.5f, 31.5f},
                       {6.0f, 33.8f},
                       {3.6f, 35.4f},
                       {0, 36}});
    return lathe(p);
}

Mesh castle() {
    auto p = foot(14.5f);
    p.insert(p.end(), {{9.6f, 9},
                       {8.4f, 16},
                       {8.0f, 26},
                       {8.6f, 28},
                       {10.6f, 29.5f},
                       {10.8f, 33},
                       {10.8f, 40},
                       {10.0f, 41},
                       {7.4f, 41},
                       {7.2f, 37.5f},
                       {0, 37.5f}});
    Mesh mesh = lathe(p);
    // Four merlons stand on the battlement's rim.
    for (int i = 0; i < 4; ++i) {
        Mesh merlon = meshes::box(Vec3(0.0062f, 0.0035f, 0.0034f));
        const glm::quat turn = glm::angleAxis(glm::radians(45.0f + 90.0f * i), Vec3(0, 1, 0));
        for (auto& v : merlon.vertices) {
            v.position = turn * (v.position + Vec3(0, 0, 0.0088f));
            v.normal = turn * v.normal;
        }
        mesh.append(merlon, Vec3(0, 0.0428f, 0));
    }
    return mesh;
}

Mesh bishop() {
    auto p = foot(13.8f);
    p.insert(p.end(), {{7.6f, 9},
                       {5.8f, 17},
                       {4.8f, 25},
                       {7.6f, 26.5f},
                       {7.8f, 27.8f},
                       {4.6f, 29},
                       {6.2f, 31},
                       {7.6f, 34.5f},
                       {7.4f, 38},
                       {6.0f, 42},
                       {3.6f, 45},
                       {1.6f, 46.4f},
                       {2.6f, 47.4f},
                       {2.8f, 48.6f},
                       {2.0f, 49.6f},
                       {0, 50}});
    Mesh mesh = lathe(p);
    // The mitre's slit, suggested by a slanted ridge.
    Mesh slit = meshes::box(Vec3(0.0156f, 0.0012f, 0.0022f));
    const glm::quat tilt = glm::angleAxis(glm::radians(40.0f), Vec3(0, 0, 1));
    for (auto& v : slit.vertices) {
        v.position = tilt * v.position;
        v.normal = tilt * v.normal;
    }
    mesh.append(slit, Vec3(0.0026f, 0.0395f, 0));
    return mesh;
}

Mesh queen() {
    auto p = foot(15.5f);
    p.insert(p.end(), {{8.6f, 9},
                       {6.6f, 18},
                       {5.0f, 32},
                       {8.4f, 33.6f},
                       {8.6f, 35},
                       {5.4f, 36.4f},
                       {6.6f, 40},
                       {9.4f, 47.5f},
                       {10.0f, 50},
                       {8.0f, 50.6f},
                       {6.6f, 52},
                       {4.0f, 54.5f},
                       {0, 55}});
    Mesh mesh = lathe(p);
    // The crown's points and the ball on top.
    for (int i = 0; i < 8; ++i) {
        const float angle = glm::radians(45.0f * i);
        mesh.append(meshes::sphere(0.0018f, 6, 4),
                    Vec3(std::sin(angle) * 0.0093f, 0.0505f, std::cos(angle) * 0.0093f));
    }
    mesh.append(meshes::sphere(0.0034f, 10, 6), Vec3(0, 0.0575f, 0));
    return mesh;
}

Mesh king() {
    auto p = foot(15.8f);
    p.insert(p.end(), {{8.8f, 9},
                       {6.8f, 19},
                       {5.2f, 33},
                       {8.6f, 34.6f},
                       {8.8f, 36},
                       {5.6f, 37.4f},
                       {6.8f, 41},
                       {9.0f, 48},
                       {9.4f, 51},
                       {7.0f, 53},
                       {3.0f, 54.4f},
                       {0, 54.6f}});
    Mesh mesh = lathe(p);
    mesh.append(meshes::box(Vec3(0.0032f, 0.0100f, 0.0032f)), Vec3(0, 0.0594f, 0));
    mesh.append(meshes::box(Vec3(0.0086f, 0.0030f, 0.0032f)), Vec3(0, 0.0608f, 0));
    return mesh;
}

// Turns the head, built facing +x, to look forward (+z) and a little to the side, so that
// its profile shows from the players' seats.
void faceForward(Mesh& mesh) {
    const glm::quat turn = glm::angleAxis(glm::radians(-35.0f), Vec3(0, 1, 0));
    for (auto& v : mesh.vertices) {
        v.position = turn * v.position;
        v.normal = turn * v.normal;
    }
}

Mesh knight() {
    auto p = foot(14.6f);
    p.insert(p.end(), {{9.0f, 9}, {8.2f, 12}, {0, 12.4f}});
    Mesh mesh = lathe(p);
    // The horse's head and neck in side view (x forward, y up, millimetres), layered in stacked
    // slabs, each thinner and a little smaller than the one inside it, so that the head reads
    // as rounded rather than cut from a plank.
    const std::vector<Vec2> head{
        {-8.5f, 11},    {8.0f, 11},     {6.5f, 17},     {4.0f, 22},    {5.5f, 26},   {10.0f, 29},
        {13.6f, 31.5f}, {14.2f, 34},    {12.8f, 36.2f}, {8.0f, 38.6f}, {4.0f, 42},   {1.6f, 45.6f},
        {-1.2f, 45.2f}, {-3.0f, 47.6f}, {-4.6f, 44.4f}, {-8.0f, 40},   {-10.2f, 32}, {-10.6f, 22}};
    const float depths[] = {4.0f, 7.0f, 9.4f, 11.2f, 12.6f};
    const float shrink[] = {1.0f, 0.97f, 0.93f, 0.87f, 0.79f};
    for (int layer = 0; layer < 5; ++layer) {
        std::vector<Vec2> outline;
        for (const Vec2& q : head) {
            const Vec2 centre{1.0f, 30.0f};
            outline.push_back((centre + (q - centre) * shrink[layer]) * 0.001f);
        }
        Mesh slab = meshes::extrude(outline, depths[layer] * 0.001f);
        mesh.append(slab);
    }
    // Eyes and a mane ridge.
    mesh.append(meshes::sphere(0.0011f, 6, 4), Vec3(0.0062f, 0.0372f, 0.0036f));
    mesh.append(meshes::sphere(0.0011f, 6, 4), Vec3(0.0062f, 0.0372f, -0.0036f));
    for (int i = 0; i < 5; ++i) {
        mesh.append(meshes::sphere(0.0022f, 6, 4),
                    Vec3(-0.0085f + 0.0011f * i, 0.024f + 0.0045f * i, 0));
    }
    faceForward(mesh);
    return mesh;
}

}  // namespace

std::shared_ptr<const platform::Mesh> pieceMesh(std::string_view name) {
    static const std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> made{
        {"Pawn", std::make_shared<const Mesh>(pawn())},
        {"Castle", std::make_shared<const Mesh>(castle())},
        {"Knight", std::make_shared<const Mesh>(knight())},
        {"Bishop", std::make_shared<const Mesh>(bishop())},
        {"Queen", std::make_shared<const Mesh>(queen())},
        {"King", std::make_shared<const Mesh>(king())},
    };
    auto found = made.find(name);
    return found != made.end() ? found->second : nullptr;
}

}  // namespace varnel::app
