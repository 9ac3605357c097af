#pragma once

#include "platform/core/collider.hpp"
#include "platform/core/component.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/transform.hpp"

namespace varnel::game {

class Game;

// One of the 64 board squares: a touch area and a highlight ring that also serves as the
// check mark. Only a square whose ring is shown can be touched.
class Square : public platform::ComponentOf<Square> {
  public:
    platform::Collider* col = nullptr;               // touch area; enabled only with the ring
    platform::SceneObject* circle = nullptr;         // the highlight ring lying on the square
    platform::MeshRenderer* meshRenderer = nullptr;  // the ring's renderer
    platform::SceneObject* defaultPiece = nullptr;   // piece standing here in the start position
    platform::SceneObject* currentPiece = nullptr;   // piece standing here now (TablePieces')
    Game* gameScript = nullptr;                      // the match controller
    platform::Material circleMat;                    // the ring's normal material
    platform::Material checkmateMat;                 // the ring's material as check mark
    bool animate = false;         // the ring follows the match controller's pulse
    bool checkmate = false;       // the king here is in check
    bool checkmateShown = false;  // the check mark is on display

    // Shows or hides the ring in colour c, pulsing when animate; a king in check keeps its mark.
    void ShowSquare(bool show, bool animate_, platform::Color c);
    // Shows or removes the check mark; changeCheckmateValue also sets the `checkmate` flag.
    void ShowCheckmate(bool show, bool changeCheckmateValue);
    // The square's world position.
    platform::Vec3 Position() const { return transform().position(); }

  protected:
    void onUpdate() override;
    void onPointerDown(const platform::PointerEvent& event) override;
    void onDrag(const platform::PointerEvent& event) override;
    void onPointerUp(const platform::PointerEvent& event) override;
};

}  // namespace varnel::game
