// One frame of a steady scene: 1,000 objects with components, routines, tweens, animation, queued
// work and a user interface, plus the walk the renderer makes over it. Counts heap allocations
// per frame, which must be zero.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/animator.hpp"
#include "platform/core/collider.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

namespace {

std::atomic<long long> allocations{0};
bool steadyFrameAllocated = false;

}  // namespace

// Every allocation of the program passes through here, so the benchmark can count them.
// GCC takes the free() in these replacement operators for a mismatch; they are the pair itself.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace platform;

// Spins its object, queues a small piece of work each frame and runs a routine that shakes it.
struct Spinner : ComponentOf<Spinner> {
    float speed = 10.0f;
    int* worked = nullptr;
    static Routine Pulse(Spinner* self) {
        for (;;) {
            co_await waitSeconds(0.5);
            self->scene().tweens().shakePosition(self->object(), {.x = 0.01f, .time = 0.2f});
            co_await waitFrame();
        }
    }
    void onStart() override { startRoutine(Pulse(this)); }
    void onUpdate() override {
        transform().rotate({0, speed * scene().clock().deltaTime(), 0});
        scene().workQueue().post([w = worked] { ++*w; });
    }
};

// Counts down a timer in the after-update, as the arms do.
struct Late : ComponentOf<Late> {
    float timer = 0;
    void onAfterUpdate() override { timer += scene().clock().deltaTime(); }
};

void buildScene(Scene& scene, int& worked) {
    auto mesh = std::make_shared<const Mesh>(meshes::box({1, 1, 1}));
    for (int i = 0; i < 1000; ++i) {
        SceneObject& parent = scene.createObject("group");
        SceneObject& o = scene.createObject("object", &parent);
        o.transform().setLocalPosition({float(i % 32), 0, float(i / 32)});
        o.addComponent<MeshRenderer>().mesh = mesh;
        o.addComponent<Late>();
        if (i % 2 == 0) o.addComponent<Collider>();
        if (i % 10 == 0) o.addComponent<Spinner>().worked = &worked;
        if (i % 50 == 0) {
            scene.createObject("hand", &o);
            Animator& a = o.addComponent<Animator>();
            a.addState({"Idle",
                        1.0f,
                        true,
                        {{"hand", {{0, fromEuler({0, 0, 0})}, {1, fromEuler({0, 90, 0})}}}}});
        }
    }
    SceneObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (int i = 0; i < 100; ++i) {
        SceneObject& control = scene.createObject("control", &canvas);
        UiRect& r = control.addComponent<UiRect>();
        r.anchoredPosition = {float(i % 10) * 60 - 300, float(i / 10) * 40 - 200};
        r.sizeDelta = {50, 30};
        control.addComponent<Image>();
        control.addComponent<Button>();
        scene.createObject("label", &control).addComponent<Text>().setText("Label");
    }
}

void SteadyFrame(benchmark::State& state) {
    Log log(nullptr);
    Scene scene(&log);
    int worked = 0;
    buildScene(scene, worked);
    float checksum = 0;
    const auto frame = [&] {
        scene.step(1.0 / 60);
        // What the renderer reads each frame.
        for (MeshRenderer* r : scene.meshRenderers())
            if (r->visible()) checksum += r->object().transform().worldMatrix()[3][0];
        checksum += float(scene.layoutUi().items.size());
    };
    // Warm up until every list has reached its steady size.
    for (int i = 0; i < 120; ++i) frame();

    const long long before = allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    benchmark::DoNotOptimize(checksum);
    const double perFrame = double(allocations.load() - before) / double(frames);
    state.counters["allocations_per_frame"] = perFrame;
    state.counters["routines"] = double(scene.routines().count());
    if (perFrame != 0.0) {
        steadyFrameAllocated = true;
        state.SkipWithError("the steady frame allocated");
    }
}
BENCHMARK(SteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// Exits with 1 when a steady frame allocated, so that the smoke run in CI fails.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return steadyFrameAllocated ? 1 : 0;
}
