// The soft dark patch where a piece touches the board or the table: a blurred disc on the surface
// under the piece that fades as the piece is lifted. The shadow map alone leaves the pieces'
// feet floating on the side away from the light.
#pragma once

#include <memory>

#include "platform/core/component.hpp"
#include "platform/core/mesh.hpp"
#include "platform/core/sprite.hpp"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace varnel::app {

// A flat square of `size` facing up at y = 0, uv 0..1, for the soft disc below.
std::shared_ptr<const platform::Mesh> shadowPatchMesh(float size);
// A white disc whose alpha falls off softly to nothing at its rim.
std::shared_ptr<const platform::Sprite> softDisc();

// Lays the patch on the surface below its parent (the piece). Keeps no pointers, so that a copy
// of the piece (a promotion) brings its own shadow along.
class ContactShadow : public platform::ComponentOf<ContactShadow> {
  public:
    float strength = 0.55f;  // the patch's darkness with the piece standing

  protected:
    void onStart() override { follow(); }
    void onAfterUpdate() override { follow(); }

  private:
    void follow();
};

// Gives `piece` a contact shadow of `size` across.
void addContactShadow(platform::Scene& scene, platform::SceneObject& piece, float size);

}  // namespace varnel::app
