// The privacy policy inside the game, for a desktop where no browser opens: the policy's page as
// text in a scrolling panel in the interface's style, a close control, and the policy's address
// as one line at its foot.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/menu/policy_page.hpp"
#include "platform/core/component.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

namespace varnel::app {

// The panel's lines and the rows that show some of them: the wheel and a drag over the rows
// scroll them, a line at a time.
class PolicyScroll : public platform::ComponentOf<PolicyScroll> {
  public:
    struct Line {
        PageBlock::Kind kind;
        std::string text;
    };
    std::vector<Line> lines;            // the whole page, wrapped, with blank lines between
    std::vector<platform::Text*> rows;  // top to bottom
    platform::UiRect* thumb = nullptr;  // the scroll bar's thumb, in a track of the rows' height
    float trackHeight = 0.0f;

    // Moves the view by `count` lines (down when positive), within the page.
    void ScrollBy(int count);
    // The index of the line in the top row.
    std::size_t first() const { return first_; }

  protected:
    bool receivesPointer() const override { return true; }
    void onUpdate() override;
    void onPointerDown(const platform::PointerEvent& e) override { dragFrom_ = e.screenPosition.y; }
    void onDrag(const platform::PointerEvent& e) override;

  private:
    void Refill();
    std::size_t first_ = 0;
    float dragFrom_ = 0.0f;
};

// Builds the panel, hidden, over a scrim on `canvas` with the page's `blocks`; `close` runs when
// its close control is pressed. Its descendant "Address" is the line at its foot. The page is
// English and reads left to right in every interface language.
platform::SceneObject& policyPanel(platform::Scene& scene, platform::SceneObject& canvas,
                                   const std::vector<PageBlock>& blocks,
                                   std::function<void()> close);

}  // namespace varnel::app
