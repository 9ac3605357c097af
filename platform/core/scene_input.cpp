// Routing of pointer, key and text events: a press goes to the topmost user-interface graphic
// under it (then up to the first object that takes pointer events), otherwise to the nearest
// enabled collider that the camera's ray through the point hits.
#include <limits>

#include "platform/core/camera.hpp"
#include "platform/core/collider.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

namespace platform {

namespace {

// The object that takes pointer events for a graphic's object: it or its nearest ancestor with
// a component that receives them.
SceneObject* pointerHandler(SceneObject* o) {
    for (; o != nullptr; o = o->parent())
        for (const auto& c : o->components())
            if (c->receivesPointer() && c->isActiveAndEnabled()) return o;
    return nullptr;
}

template <class F>
void deliver(SceneObject* target, const PointerEvent& event, F call) {
    if (target == nullptr) return;
    for (std::size_t i = 0; i < target->components().size(); ++i) {
        Component& c = *target->components()[i];
        if (c.isActiveAndEnabled()) call(c, event);
    }
}

}  // namespace

// Declared here rather than in the header: only the dispatch needs them.
struct SceneInput {
    // The object a press at `point` goes to, or null; a graphic without a handler still catches it.
    static SceneObject* hitTest(Scene& scene, Vec2 point) {
        const UiLayout& ui = scene.ui_;
        for (auto it = ui.items.rbegin(); it != ui.items.rend(); ++it) {
            const UiGraphic& g = *it->graphic;
            if (g.raycastTarget && g.isActiveAndEnabled() && it->rect.contains(point))
                return pointerHandler(&g.object());
        }
        const Camera* camera = scene.mainCamera();
        if (camera == nullptr) return nullptr;
        const Ray ray = camera->screenPointToRay(point, scene.screenSize());
        float nearest = std::numeric_limits<float>::infinity();
        SceneObject* hit = nullptr;
        for (const Collider* c : scene.colliders_) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto d = c->raycast(ray); d && *d < nearest) {
                nearest = *d;
                hit = &c->object();
            }
        }
        return hit;
    }

    static void focus(Scene& scene, SceneObject* target) {
        PointerRouting& p = scene.pointer_;
        if (p.focused == target) return;
        if (p.focused != nullptr)
            if (auto* field = p.focused->getComponent<InputField>()) field->setFocused(false);
        p.focused = nullptr;
        if (target != nullptr)
            if (auto* field = target->getComponent<InputField>();
                field != nullptr && field->interactable) {
                p.focused = target;
                field->setFocused(true);
            }
    }

    static InputField* focusedField(Scene& scene) {
        SceneObject* f = scene.pointer_.focused;
        return f != nullptr ? f->getComponent<InputField>() : nullptr;
    }
};

SceneObject* Scene::pressTarget(Vec2 screen) {
    layoutUi();
    return SceneInput::hitTest(*this, screen);
}

void Scene::dispatchInput() {
    input_.take(pointer_.events, clock_.frame());
    // Hit tests use the interface as it stands at the start of the frame, as the player saw it.
    if (!pointer_.events.empty()) layoutUi();
    for (const Input::Event& e : pointer_.events) {
        const PointerEvent event{e.position, pointer_.pressed};
        switch (e.kind) {
            case Input::Event::Kind::Down: {
                SceneObject* hit = SceneInput::hitTest(*this, e.position);
                pointer_.pressed = hit;
                SceneInput::focus(*this, hit);
                deliver(hit, {e.position, hit},
                        [](Component& c, const PointerEvent& ev) { c.onPointerDown(ev); });
                break;
            }
            case Input::Event::Kind::Move:
                deliver(pointer_.pressed, event,
                        [](Component& c, const PointerEvent& ev) { c.onDrag(ev); });
                break;
            case Input::Event::Kind::Up: {
                SceneObject* pressed = pointer_.pressed;
                pointer_.pressed = nullptr;
                deliver(pressed, event,
                        [](Component& c, const PointerEvent& ev) { c.onPointerUp(ev); });
                if (pressed != nullptr && !pressed->destroyed() &&
                    SceneInput::hitTest(*this, e.position) == pressed)
                    deliver(pressed, event,
                            [](Component& c, const PointerEvent& ev) { c.onPointerClick(ev); });
                break;
            }
            case Input::Event::Kind::Wheel:  // read as state (Input::wheelNotches)
                break;
            case Input::Event::Kind::Text:
                if (InputField* field = SceneInput::focusedField(*this)) field->type(e.text);
                break;
            case Input::Event::Kind::Key:
                if (!e.down) break;
                if (InputField* field = SceneInput::focusedField(*this)) {
                    if (e.key == Key::Backspace) field->backspace();
                    if (e.key == Key::A &&
                        (input_.keyHeld(Key::LeftControl) || input_.keyHeld(Key::RightControl)))
                        field->selectAll();
                    if (e.key == Key::Enter) SceneInput::focus(*this, nullptr);
                }
                break;
        }
    }
}

}  // namespace platform
