/*
 * Flattens what the renderer reads into lists of 32-bit words and compares them with those kept
 * from the last drawn frame. look() refills the current lists from the scene in a fixed order,
 * with poses under ambient animation in a list of their own, and markDrawn() makes them the
 * reference. A look without markDrawn() leaves the reference alone, so a lasting difference is
 * reported again until a frame is drawn.
 */
#include "platform/core/change_watch.hpp"

#include <bit>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/camera.hpp"
#include "platform/core/light.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

namespace platform {
namespace {

// Values are kept as their bit patterns, so that any change at all, however small, counts.
void put(std::vector<std::uint32_t>& out, float v) {
    // Compared as floats, a NaN would differ from itself and keep reporting a change; as bits it
    // equals itself, while 0.0 and -0.0 count as different.
    out.push_back(std::bit_cast<std::uint32_t>(v));
}
void put(std::vector<std::uint32_t>& out, std::uint64_t v) {
    out.push_back(static_cast<std::uint32_t>(v));
    out.push_back(static_cast<std::uint32_t>(v >> 32));
}
void put(std::vector<std::uint32_t>& out, const void* p) {
    put(out, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)));
}
template <int N>
void put(std::vector<std::uint32_t>& out, const glm::vec<N, float>& v) {
    for (int i = 0; i < N; ++i) put(out, v[i]);
}
void put(std::vector<std::uint32_t>& out, const Mat4& m) {
    const float* f = glm::value_ptr(m);
    for (int i = 0; i < 16; ++i) put(out, f[i]);
}
void put(std::vector<std::uint32_t>& out, const Color& c) {
    for (float v : {c.r, c.g, c.b, c.a}) put(out, v);
}
void put(std::vector<std::uint32_t>& out, const Rect& r) {
    for (float v : {r.x, r.y, r.width, r.height}) put(out, v);
}

void putMaterial(std::vector<std::uint32_t>& out, const MeshRenderer& r) {
    put(out, r.mesh.get());
    put(out, r.material.color);
    put(out, r.material.smoothness);
    put(out, r.material.grain);
    put(out, r.material.grainDensity);
    put(out, r.material.softDisc);
    put(out, r.texture.get());
    // Each flag has its own bit, so no two combinations share a word: unlit with grainAlongZ gives
    // 1 + 4 = 5.
    out.push_back((r.material.unlit ? 1u : 0u) | (r.castShadows ? 2u : 0u) |
                  (r.material.grainAlongZ ? 4u : 0u));
}

void putGraphic(std::vector<std::uint32_t>& out, const UiItem& item, double seconds) {
    put(out, item.graphic);
    put(out, item.rect);
    put(out, item.graphic->color);
    if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
        put(out, image->sprite.get());
        out.push_back(static_cast<std::uint32_t>(image->fillMethod));
        put(out, image->fillAmount);
    } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
        put(out, text->version());
        out.push_back(static_cast<std::uint32_t>(text->align));
        const InputField* field = focusedFieldShowing(*text);
        // Both bits stay 0 without a focused field. The clock enters only through caretShown(), so
        // passing time counts as a change only when the caret appears or vanishes.
        out.push_back((field != nullptr && caretShown(seconds) ? 1u : 0u) |
                      (field != nullptr && field->allSelected() ? 2u : 0u));
    }
}

}  // namespace

// The renderer's own motion, else that of the animation state posing the nearest animated node
// at or above it.
Motion ChangeWatch::motionOf(const MeshRenderer& renderer) const {
    // Reads animators_, which look() must have filled first. A renderer's own setting other than
    // Full outranks the animators.
    if (renderer.motion != Motion::Full || animators_.empty()) return renderer.motion;
    for (const SceneObject* o = &renderer.object(); o != nullptr; o = o->parent())
        for (const Animator* a : animators_)
            if (const auto motion = a->motionOf(o->transform())) return *motion;
    return Motion::Full;
}

SceneChange ChangeWatch::look(Scene& scene, double seconds) {
    now_.clear();
    ambientNow_.clear();
    animators_.clear();
    for (const Animator* a : scene.animators())
        if (a->isActiveAndEnabled()) animators_.push_back(a);

    put(now_, scene.screenSize());
    put(now_, scene.environment().ambient);
    put(now_, scene.environment().background);
    if (const Camera* camera = scene.mainCamera()) {
        put(now_, camera);
        put(now_, camera->object().transform().worldMatrix());
        for (float v : {camera->fieldOfView, camera->minimumWidthFieldOfView, camera->nearClip,
                        camera->farClip, camera->orthographicSize})
            put(now_, v);
        now_.push_back(camera->orthographic ? 1u : 0u);
    }
    for (const Light* light : scene.lights()) {
        if (!light->isActiveAndEnabled()) continue;
        put(now_, light);
        put(now_, light->direction());
        put(now_, light->color);
        put(now_, light->intensity);
        now_.push_back(light->castShadows ? 1u : 0u);
    }
    for (const MeshRenderer* r : scene.meshRenderers()) {
        // Whether each renderer shows, and how, belongs to the main part: a change of colour or a
        // renderer appearing is never taken for ambient motion.
        now_.push_back(r->visible() ? 1u : 0u);
        if (!r->visible()) continue;
        putMaterial(now_, *r);
        switch (motionOf(*r)) {
            case Motion::Full:
                put(now_, r->object().transform().worldMatrix());
                break;
            case Motion::Ambient:
                put(ambientNow_, r->object().transform().worldMatrix());
                break;
            // The pose goes into neither list, so this movement alone never asks for a frame;
            // visibility and material were recorded above.
            case Motion::Subtle:
                break;
        }
    }
    for (const UiItem& item : scene.layoutUi().items) putGraphic(now_, item, seconds);

    // Compared first, so a frame with both kinds of change reports Visible. Before the first
    // markDrawn() drawn_ is empty and now_ is not, which gives Visible too.
    if (now_ != drawn_) return SceneChange::Visible;
    return ambientNow_ != ambientDrawn_ ? SceneChange::Ambient : SceneChange::None;
}

void ChangeWatch::markDrawn() {
    // Swapping keeps both buffers' memory for reuse. It leaves the older frame in now_, so call
    // this once per look(): a second call would bring the old reference back.
    drawn_.swap(now_);
    ambientDrawn_.swap(ambientNow_);
}

}  // namespace platform
