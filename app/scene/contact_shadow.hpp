// Soft contact shadows: a small blended disc with a radial falloff on the surface under a piece,
// darkening where its foot meets the board as the key light's shadow map alone cannot (its
// texels are too coarse for the thin gap under a piece). A few unlit pixels each, the falloff
// worked out in them rather than sampled from a picture: cheap on a software GPU.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"

namespace varnel::app {

// Lays its object flat on the surface under its parent (the board's top over the board, else the
// table top) and fades it out as the parent rises: gone once a lifted piece is kFadeHeight up.
// Owns its renderer's colour, so that tinting the parent's tree leaves the shadow a shadow.
class ContactShadow : public platform::ComponentOf<ContactShadow> {
  public:
    static constexpr float kFadeHeight = 0.03f;
    float radius = 0.02f;   // where the falloff reaches nothing, while standing
    float strength = 0.6f;  // opacity at the centre while the parent stands on the surface

  protected:
    void onStart() override { follow(); }
    void onAfterUpdate() override { follow(); }

  private:
    void follow();
};

// Adds a contact shadow of the given radius under `owner`, as a child named "ContactShadow".
platform::SceneObject& addContactShadow(platform::Scene& scene, platform::SceneObject& owner,
                                        float radius, float strength);

}  // namespace varnel::app
