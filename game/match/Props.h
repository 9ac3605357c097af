#pragma once

#include "platform/core/component.hpp"
#include "platform/core/scene_object.hpp"

namespace varnel::game {

// The trophy of a won match: its cup spins while the prop is shown.
class Trophy : public platform::ComponentOf<Trophy> {
  public:
    platform::SceneObject* trophy = nullptr;  // the part of the prop that spins

  protected:
    void onEnable() override;
    void onUpdate() override;
};

// The handshake of a drawn match: the prop bobs up and down about where it was when shown.
class HandShake : public platform::ComponentOf<HandShake> {
  public:
    float timer = 0.0f;  // phase of the bobbing, radians

  protected:
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

  private:
    platform::Vec3 rest_{0.0f};  // the local position it bobs about
};

}  // namespace varnel::game
