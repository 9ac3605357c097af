/*
 * Checks that the camera's conversions between screen and world agree with each other and with its
 * matrices, and that colliders are hit at the right distance. The camera tests share a fixture
 * whose camera starts at (0, 1, -2), tilted 30 degrees down, with an 800 by 600 screen whose y
 * grows downwards. The collider tests build scenes of their own and cast rays straight at a
 * component, without stepping a frame. The last test joins the two sides: pointer input is queued,
 * a step delivers it, and recorders on the boxes and a click counter on a button show who received
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/camera.hpp"
#include "platform/core/collider.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"
#include "recorder.hpp"

namespace platform {
namespace {

using testing::Recorder;
using Events = std::vector<std::string>;

// The pointer events among the recorded ones.
Events pointerOnly(const Events& events) {
    // Filters by substring, so create, enable and start records would pass through; a caller
    // clears the list after the first step to be rid of them.
    Events out;
    for (const std::string& e : events)
        if (e.find(":update") == std::string::npos && e.find(":after") == std::string::npos)
            out.push_back(e);
    return out;
}

void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The members build on one another in the order declared: the scene needs the log, the camera
// object needs the scene, and the camera needs its object. Reordering them would use a member
// before it is constructed.
class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene.setScreenSize(screen);
        camObject.transform().setPosition({0, 1, -2});
        camObject.transform().setEulerAngles({30, 0, 0});  // looking down towards +z
    }
    // Declared before the scene and so destroyed after it: recorders hold a pointer to this list
    // and may still write to it while the scene is torn down.
    Events events;
    Log log{nullptr};
    Scene scene{&log};
    Vec2 screen{800, 600};
    SceneObject& camObject = scene.createObject("cam");
    Camera& cam = camObject.addComponent<Camera>();
};

TEST_F(CameraTest, CentreRayIsTheForwardAxisAndPointsRoundTrip) {
    const Ray centre = cam.screenPointToRay(screen * 0.5f, screen);
    expectNear(centre.origin, {0, 1, -2});
    expectNear(centre.direction, camObject.transform().forward());
    // Up on screen is up in the world: a point above the centre has a ray that climbs more.
    EXPECT_GT(cam.screenPointToRay({400, 100}, screen).direction.y, centre.direction.y);
    // The camera is pitched but not turned sideways, so its right axis is the world's +x and a
    // point right of the centre gives a ray with positive x.
    EXPECT_GT(cam.screenPointToRay({700, 300}, screen).direction.x, 0.0f);

    for (Vec2 p : {Vec2{400, 300}, Vec2{10, 20}, Vec2{799, 599}, Vec2{123, 456}}) {
        const Vec3 world = cam.screenToWorldPoint(p, 3.0f, screen);
        const Vec3 back = cam.worldToScreenPoint(world, screen);
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
        EXPECT_NEAR(back.z, 3.0f, 1e-3f);
    }
    // The point is 3 units back along z, which is -3 * cos 30°, about -2.6, along the forward
    // axis; a negative z is how a caller can tell it is not in front.
    EXPECT_LT(cam.worldToScreenPoint({0, 1, -5}, screen).z, 0.0f);  // behind the camera
}

// Clip depth runs from -1 at the near plane to 1 at the far one, and clip y points up while screen
// y points down.
TEST_F(CameraTest, ProjectionMapsTheViewFrustumToClipSpace) {
    cam.nearClip = 0.1f;
    cam.farClip = 10.0f;
    const Mat4 vp = cam.projectionMatrix(screen.x / screen.y) * cam.viewMatrix();
    // A perspective projection leaves its scale in w, so the result must be divided by it before
    // it can be compared with clip coordinates.
    const auto ndc = [&](Vec3 world) {
        const Vec4 c = vp * Vec4(world, 1.0f);
        return Vec3(c) / c.w;
    };
    const Vec3 f = camObject.transform().forward();
    EXPECT_NEAR(ndc(Vec3(0, 1, -2) + f * 0.1f).z, -1.0f, 1e-4f);
    EXPECT_NEAR(ndc(Vec3(0, 1, -2) + f * 10.0f).z, 1.0f, 1e-3f);
    // Three quarters across gives x = 2 * 600 / 800 - 1 = 0.5; a quarter down gives y = 1 - 2 *
    // 150 / 600 = 0.5.
    const Vec3 mid = ndc(cam.screenToWorldPoint({600, 150}, 2.0f, screen));
    EXPECT_NEAR(mid.x, 0.5f, 1e-3f);
    EXPECT_NEAR(mid.y, 0.5f, 1e-3f);
}

TEST_F(CameraTest, NarrowScreensWidenTheViewToKeepTheMinimumWidth) {
    cam.fieldOfView = 40.0f;
    // At 16:9 a vertical view of 40 degrees is already about 66 wide, so the minimum has no
    // effect. At 720 by 1280 it would be only about 23 wide, so the vertical view has to grow to
    // about 91.5 degrees to make the width 60.
    cam.minimumWidthFieldOfView = 60.0f;
    // Wide enough already: the vertical view stays.
    EXPECT_FLOAT_EQ(cam.verticalFieldOfView(16.0f / 9.0f), 40.0f);
    // A tall screen: the edges of the screen lie 30 degrees either side of the view's centre.
    const Vec2 tall{720, 1280};
    // The angle is measured against the camera's own axes, so the fixture's tilt does not enter
    // into it.
    const Vec3 right = camObject.transform().rotation() * Vec3(1, 0, 0);
    const Vec3 forward = camObject.transform().forward();
    const Vec3 edge = cam.screenPointToRay({tall.x, tall.y * 0.5f}, tall).direction;
    EXPECT_NEAR(glm::degrees(std::atan2(glm::dot(edge, right), glm::dot(edge, forward))), 30.0f,
                1e-3f);
    // The projection agrees with the rays: the screen's right edge is clip x = 1.
    const Mat4 vp = cam.projectionMatrix(tall.x / tall.y) * cam.viewMatrix();
    // A quarter of the way down the screen is clip y = 1 - 2 * 0.25 = 0.5, which shows that height
    // and width are widened together.
    const Vec4 c = vp * Vec4(cam.screenToWorldPoint({tall.x, tall.y * 0.25f}, 2.0f, tall), 1.0f);
    EXPECT_NEAR(c.x / c.w, 1.0f, 1e-3f);
    EXPECT_NEAR(c.y / c.w, 0.5f, 1e-3f);
}

TEST_F(CameraTest, OrthographicRaysAreParallelAndPointsRoundTrip) {
    cam.orthographic = true;
    cam.orthographicSize = 2.0f;
    // Opposite corners, top left and bottom right: in an orthographic view the rays differ in
    // origin, not in direction.
    const Ray a = cam.screenPointToRay({0, 0}, screen),
              b = cam.screenPointToRay({800, 600}, screen);
    expectNear(a.direction, camObject.transform().forward());
    expectNear(b.direction, camObject.transform().forward());
    // Corner to corner spans the view: 2 * size high, 2 * size * aspect wide.
    const Vec3 span = glm::inverse(camObject.transform().rotation()) * (b.origin - a.origin);
    // The size is half the view's height, so 2 gives a view 4 high and 4 * 800 / 600 = 5.33 wide.
    // The y is negative because the second corner is at the bottom.
    expectNear(span, {2 * 2.0f * 800 / 600, -4.0f, 0});
    for (Vec2 p : {Vec2{400, 300}, Vec2{10, 20}, Vec2{123, 456}}) {
        const Vec3 back = cam.worldToScreenPoint(cam.screenToWorldPoint(p, 5.0f, screen), screen);
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
        EXPECT_NEAR(back.z, 5.0f, 1e-3f);
    }
    // The near plane is put at the depth of the point converted below, which must therefore come
    // out at clip z = -1.
    cam.nearClip = 0.5f;
    cam.farClip = 10.0f;
    const Mat4 vp = cam.projectionMatrix(800.0f / 600.0f) * cam.viewMatrix();
    const Vec4 clip = vp * Vec4(cam.screenToWorldPoint({600, 150}, 0.5f, screen), 1.0f);
    expectNear(Vec3(clip) / clip.w, {0.5f, 0.5f, -1.0f});
}

TEST(Collider, RaycastDistances) {
    Log log(nullptr);
    Scene scene(&log);
    struct Case {
        ColliderShape shape;
        Vec3 position, scale, rotation, size;
        float radius;
        Ray ray;
        float expected;  // < 0: no hit
    };
    // The rays start at the origin and run along +z. A box 2 wide at z = 5 has its face at 4;
    // scaled by 2 it reaches to 3; turned 45 degrees it shows an edge, half a diagonal nearer than
    // its centre. A box off to the side or behind the ray is missed, and a ray starting inside one
    // hits at 0. A sphere of radius 1 scaled by 3 is met at 5 - 3 = 2, while one raised by 1.5
    // passes clear above the ray.
    const Case cases[] = {
        {ColliderShape::Box,
         {0, 0, 5},
         {1, 1, 1},
         {0, 0, 0},
         {2, 2, 2},
         0,
         {{0, 0, 0}, {0, 0, 1}},
         4.0f},
        {ColliderShape::Box,
         {0, 0, 5},
         {2, 2, 2},
         {0, 0, 0},
         {2, 2, 2},
         0,
         {{0, 0, 0}, {0, 0, 1}},
         3.0f},
        {ColliderShape::Box,
         {0, 0, 5},
         {1, 1, 1},
         {0, 45, 0},
         {2, 2, 2},
         0,
         {{0, 0, 0}, {0, 0, 1}},
         5.0f - std::sqrt(2.0f)},
        {ColliderShape::Box,
         {3, 0, 5},
         {1, 1, 1},
         {0, 0, 0},
         {2, 2, 2},
         0,
         {{0, 0, 0}, {0, 0, 1}},
         -1},
        {ColliderShape::Box,
         {0, 0, -5},
         {1, 1, 1},
         {0, 0, 0},
         {2, 2, 2},
         0,
         {{0, 0, 0}, {0, 0, 1}},
         -1},
        {ColliderShape::Box,
         {0, 0, 0},
         {1, 1, 1},
         {0, 0, 0},
         {2, 2, 2},
         0,
         {{0, 0, 0}, {0, 0, 1}},
         0.0f},
        {ColliderShape::Sphere,
         {0, 0, 5},
         {1, 1, 1},
         {0, 0, 0},
         {},
         1.0f,
         {{0, 0, 0}, {0, 0, 1}},
         4.0f},
        {ColliderShape::Sphere,
         {0, 0, 5},
         {3, 3, 3},
         {0, 0, 0},
         {},
         1.0f,
         {{0, 0, 0}, {0, 0, 1}},
         2.0f},
        {ColliderShape::Sphere,
         {0, 1.5f, 5},
         {1, 1, 1},
         {0, 0, 0},
         {},
         1.0f,
         {{0, 0, 0}, {0, 0, 1}},
         -1},
    };
    for (const Case& c : cases) {
        SceneObject& o = scene.createObject("target");
        o.transform().setPosition(c.position);
        o.transform().setLocalScale(c.scale);
        o.transform().setEulerAngles(c.rotation);
        Collider& col = o.addComponent<Collider>();
        col.shape = c.shape;
        col.size = c.size;
        col.radius = c.radius;
        const auto hit = col.raycast(c.ray);
        // Zero counts as a hit, since a ray that starts inside a box is expected to report it.
        EXPECT_EQ(hit.has_value(), c.expected >= 0);
        if (hit && c.expected >= 0) {
            EXPECT_NEAR(*hit, c.expected, 1e-4f);
        }
        // Ordinary destruction waits for the end of a frame, and no frame is stepped here, so the
        // target is removed at once before the next case.
        scene.destroyImmediately(o);
    }
}

// A mesh collider is hit on its triangles only: a ray through its bounding box that misses the
// shape inside goes on to whatever lies behind.
TEST(Collider, MeshRaycastMeetsTheTrianglesNotTheBounds) {
    Log log(nullptr);
    Scene scene(&log);
    SceneObject& o = scene.createObject("target");
    o.transform().setPosition({0, 0, 5});
    o.transform().setEulerAngles({0, 90, 0});
    Collider& col = o.addComponent<Collider>();
    col.shape = ColliderShape::Mesh;
    // Larger than the mesh on purpose: it reaches 1 unit up from the centre, the mesh only 0.5,
    // leaving a gap for a ray to pass through.
    col.size = {2, 2, 2};
    col.mesh = std::make_shared<const Mesh>(meshes::box({1.0f, 1.0f, 0.5f}));
    const auto front = col.raycast({{0, 0, 0}, {0, 0, 1}});
    ASSERT_TRUE(front.has_value());
    EXPECT_NEAR(*front, 4.5f, 1e-4f);  // turned, the box's 1-wide side faces the ray
    // At height 0.75 the ray is inside the 2-unit size but above the mesh's top at 0.5.
    EXPECT_FALSE(col.raycast({{0, 0.75f, 0}, {0, 0, 1}}).has_value());
    // A mesh collider without a mesh reports no hit; it does not fall back to its size.
    col.mesh = nullptr;
    EXPECT_FALSE(col.raycast({{0, 0, 0}, {0, 0, 1}}).has_value());
}

// Touch routing: a user-interface control above a collider gets the press; otherwise the
// nearest enabled collider does.
TEST_F(CameraTest, TouchGoesToTheTopmostControlElseTheNearestCollider) {
    // Looking straight along +z from here, the ray through the screen's centre meets the box at z
    // = 0 before the one at z = 3.
    camObject.transform().setPosition({0, 0, -5});
    camObject.transform().setEulerAngles({0, 0, 0});
    // The recorder sits on the same object as the collider, which is how the pointer events of a
    // hit reach the list. The collider is returned so that it can be disabled on its own.
    auto addBox = [&](const char* name, float z) -> Collider& {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition({0, 0, z});
        o.addComponent<Recorder>(&events, name);
        return o.addComponent<Collider>();
    };
    Collider& nearBox = addBox("near", 0);
    addBox("far", 3);

    SceneObject& canvas = scene.createObject("canvas");
    // With a reference size equal to the screen, one canvas unit is one pixel, so the panel covers
    // x 350 to 450 and y 250 to 350.
    canvas.addComponent<Canvas>().referenceSize = screen;
    SceneObject& panel = scene.createObject("panel", &canvas);
    panel.addComponent<UiRect>().sizeDelta = {100, 100};  // centred on screen
    panel.addComponent<Image>();
    Button& button = panel.addComponent<Button>();
    int clicks = 0;
    button.onClick.add([&] { ++clicks; });
    scene.step(0.1);
    // The first step has recorded the start of both boxes; those records would otherwise pass the
    // pointer filter.
    events.clear();

    const Vec2 centre = screen * 0.5f;
    // Input is queued here and handed out by the next step, so a press and release within one
    // frame must still make a click.
    scene.input().pointerDown(centre);
    scene.input().pointerUp(centre);
    scene.step(0.1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(pointerOnly(events).empty());

    // An inactive panel no longer covers the centre, so the same press falls through to the nearer
    // box. Moving 5 pixels adds a drag but does not cost it the click.
    panel.setActive(false);
    scene.input().pointerDown(centre);
    scene.input().pointerMove(centre + Vec2(5, 0));
    scene.input().pointerUp(centre + Vec2(5, 0));
    scene.step(0.1);
    EXPECT_EQ(pointerOnly(events), (Events{"near:down", "near:drag", "near:up", "near:click"}));

    events.clear();
    // Disabling just the collider leaves the object and its recorder running, yet the press passes
    // on to the box behind.
    nearBox.setEnabled(false);
    scene.input().pointerDown(centre);
    // The release goes to the object that took the press, wherever the pointer is by then.
    scene.input().pointerUp({0, 0});  // released elsewhere: up, but no click
    scene.step(0.1);
    EXPECT_EQ(pointerOnly(events), (Events{"far:down", "far:up"}));
}

}  // namespace
}  // namespace platform
