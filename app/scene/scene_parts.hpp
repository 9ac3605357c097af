#pragma once

#include <memory>
#include <string>

#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

namespace varnel::app {

// Gives `object` a rectangle of `size` placed at `position` from the point `anchor` of its parent.
platform::UiRect& anchoredRect(platform::SceneObject& object, platform::Vec2 anchor,
                               platform::Vec2 position, platform::Vec2 size);

// A text filling `parent`, less `inset` pixels across, in a new child object.
platform::Text& fillingText(platform::Scene& scene, const char* name, platform::SceneObject& parent,
                            float size, float inset);

// A new object drawing `mesh` with `material`.
platform::SceneObject& meshObject(platform::Scene& scene, std::string name,
                                  platform::SceneObject* parent,
                                  std::shared_ptr<const platform::Mesh> mesh,
                                  platform::Material material, bool castShadows = true);

}  // namespace varnel::app
