#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"

namespace platform {
class MeshRenderer;
}

// One square of the flat board: its name ("e4") and its colours. The sprite is the mesh
// renderer on the same object.
class ktSquareScript : public platform::ComponentOf<ktSquareScript> {
  public:
    std::string uniqueName;                        ///< the square's name, set by the scene
    platform::Color startColor{1, 1, 1, 1};        ///< the sprite's colour when created
    platform::Color recentMoveColor{1, 0, 0, 1};   ///< marks where a move went
    platform::Color legalMoveToColor{1, 0, 1, 1};  ///< marks a picked-up piece's targets

    /// Sets the sprite's colour.
    void changeColor(platform::Color color);
    /// The sprite's colour now.
    platform::Color color() const;
    /// Shows `color` for 5 seconds, then startColor again (highlighterTimer).
    void highlightTemporarily(platform::Color color);
    /// The routine behind highlightTemporarily.
    platform::Routine highlighterTimer(platform::Color hightlightColor);

  protected:
    void onCreate() override;

  private:
    platform::MeshRenderer* _sprite() const;
    platform::RoutineId _timer = 0;
};
