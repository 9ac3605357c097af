/*
 * Small builders that attach the components for a rectangle, a text or a mesh and return a
 * reference, so that the caller can go on setting it up.
 */
#include "app/scene/scene_parts.hpp"

#include <utility>

namespace varnel::app {

platform::UiRect& anchoredRect(platform::SceneObject& object, platform::Vec2 anchor,
                               platform::Vec2 position, platform::Vec2 size) {
    auto& r = object.addComponent<platform::UiRect>();
    // Both anchors on one point, so the size given is the rectangle's whole size.
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

platform::Text& fillingText(platform::Scene& scene, const char* name, platform::SceneObject& parent,
                            float size, float inset) {
    platform::SceneObject& object = scene.createObject(name, &parent);
    auto& r = object.addComponent<platform::UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // Anchored to the parent's corners, the size is relative to the parent's: an inset of 20 takes
    // off 20 pixels in all, not on each side.
    r.sizeDelta = {-inset, 0};
    auto& t = object.addComponent<platform::Text>();
    t.setFontSize(size);
    return t;
}

platform::SceneObject& meshObject(platform::Scene& scene, std::string name,
                                  platform::SceneObject* parent,
                                  std::shared_ptr<const platform::Mesh> mesh,
                                  platform::Material material, bool castShadows) {
    platform::SceneObject& object = scene.createObject(std::move(name), parent);
    auto& renderer = object.addComponent<platform::MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.material = material;
    renderer.castShadows = castShadows;
    return object;
}

}  // namespace varnel::app
