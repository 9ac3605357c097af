// Mesh renderers: a mesh drawn at its object's world pose with a material colour.
#pragma once

#include <memory>

#include "platform/core/component.hpp"
#include "platform/core/mesh.hpp"
#include "platform/core/motion.hpp"
#include "platform/core/sprite.hpp"

namespace platform {

// Surface look of a mesh renderer.
struct Material {
    Color color{1.0f, 1.0f, 1.0f, 1.0f};  // base colour; alpha below 1 blends
    float smoothness = 0.5f;              // 0 matte .. 1 glossy
    bool unlit = false;                   // drawn in its colour without lighting
    // Wood: how strongly a grain drawn from the world position darkens the colour (0: none),
    // its bands per scene unit, and whether they run along z rather than x.
    float grain = 0.0f;
    float grainDensity = 60.0f;
    bool grainAlongZ = false;
    // Unlit: above 0, the mesh's uv square holds a disc (centre (0.5, 0.5), radius 0.5), opaque
    // within this fraction of its radius, fading to clear at its rim and clear outside it (a soft
    // contact shadow). Worked out per pixel: on a software GPU, cheaper than sampling a picture.
    float softDisc = 0.0f;
    friend bool operator==(const Material&, const Material&) = default;
};

// Draws `mesh` with `material` at the object's world matrix.
class MeshRenderer : public ComponentOf<MeshRenderer> {
  public:
    std::shared_ptr<const Mesh> mesh;  // shared between renderers; never changed once made
    Material material;
    // With an unlit material, the colour is multiplied by this picture over the mesh's uv (the
    // flat board's sprites); a textured surface is blended, so its clear parts show what is behind.
    std::shared_ptr<const Sprite> texture;
    bool castShadows = true;
    // A backdrop mostly hidden behind the rest of the scene (a room's floor and walls): drawn
    // after every other opaque surface, so that its hidden pixels fail the depth test unshaded.
    bool background = false;
    // What changes of its pose and material ask of the screen (a slight pulse can be Ambient).
    Motion motion = Motion::Full;

    // Whether the renderer should be drawn: a mesh, enabled, object active.
    bool visible() const { return mesh != nullptr && isActiveAndEnabled(); }
};

}  // namespace platform
