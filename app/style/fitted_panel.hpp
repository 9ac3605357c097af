// A panel whose height follows what it shows: it reaches `margin` above its highest shown child
// and below its lowest, so that a screen with few controls sits in a small panel. The children
// keep their places while it fits: they hang from the panel's pivot, which moves with the fit.
#pragma once

#include "app/style/style_sprites.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ui.hpp"

namespace varnel::app::style {

class FittedPanel : public platform::ComponentOf<FittedPanel> {
  public:
    Look look;
    float margin = kRim + kMargin;

  protected:
    void onStart() override { fit(); }
    void onAfterUpdate() override { fit(); }

  private:
    void fit();
};

}  // namespace varnel::app::style
