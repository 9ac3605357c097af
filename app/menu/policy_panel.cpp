/*
 * Shows the policy's blocks as text in a box over a scrim, with a scroll bar and a close button.
 * The blocks are wrapped into lines once, when the panel is built; after that a fixed set of 15
 * text rows shows a window of those lines, and scrolling only changes which line comes first.
 * Wheel and drag both end in ScrollBy, which limits the position and has Refill rewrite the rows
 * and the thumb. The panel is returned inactive, so the caller has to activate it.
 */
#include "app/menu/policy_panel.hpp"

#include <algorithm>
#include <cmath>

#include "app/scene/scene_parts.hpp"
#include "app/style/line_breaks.hpp"
#include "app/style/style.hpp"
#include "app/style/widgets.hpp"

namespace varnel::app {
namespace {

using platform::SceneObject;
using platform::Vec2;
using Kind = PageBlock::Kind;
namespace colour = style::colour;
namespace type = style::type;

constexpr Vec2 kPanelSize{680, 600};
constexpr float kRowHeight = 30.0f;
constexpr int kRows = 15;
constexpr float kTextWidth = 590.0f;
constexpr float kRowsTop = 208.0f;  // the top row's middle, from the panel's middle

// Used both for wrapping and for the font of the rows. The two must agree, or lines would be
// broken for another size than they are shown in.
float sizeOf(Kind kind) {
    return kind == Kind::Title ? type::kBody : kind == Kind::Heading ? type::kLabel : type::kSmall;
}

std::vector<PolicyScroll::Line> linesOf(const std::vector<PageBlock>& blocks) {
    std::vector<PolicyScroll::Line> lines;
    for (const PageBlock& block : blocks) {
        // A heading keeps a blank line above it; paragraphs and items one between them.
        if (!lines.empty()) lines.push_back({Kind::Paragraph, std::string()});
        const bool item = block.kind == Kind::Item;
        // The width is passed in multiples of the font size, hence the division. Items give up 24
        // units for the bullet or indent put before their lines.
        const auto wrapped = style::breakLines(
            block.text, (kTextWidth - (item ? 24.0f : 0.0f)) / sizeOf(block.kind));
        for (std::size_t i = 0; i < wrapped.size(); ++i)
            lines.push_back({block.kind, (item ? (i == 0 ? "\u2022 " : "   ") : "") + wrapped[i]});
    }
    return lines;
}

}  // namespace

void PolicyScroll::ScrollBy(int count) {
    const std::size_t last = lines.size() > rows.size() ? lines.size() - rows.size() : 0;
    // The sum is signed so that scrolling above the top gives a negative number, which clamps to
    // 0, where an unsigned one would wrap round. With 40 lines in 15 rows `last` is 25, so 9 lines
    // down from 20 stops at 25. A page shorter than the rows stays at 0.
    const auto moved = static_cast<long long>(first_) + count;
    first_ =
        static_cast<std::size_t>(std::clamp<long long>(moved, 0, static_cast<long long>(last)));
    Refill();
}

void PolicyScroll::onUpdate() {
    // Three lines a notch, as text views scroll.
    const float wheel = scene().input().wheelNotches();
    // The minus makes a positive notch go back towards the top. Parts of a line are rounded, so
    // 0.1 of a notch moves nothing.
    if (wheel != 0.0f) ScrollBy(static_cast<int>(std::lround(-3.0f * wheel)));
}

void PolicyScroll::onDrag(const platform::PointerEvent& e) {
    if (rows.empty()) return;
    // The row's height is measured on screen, in the pointer's own unit, so the text keeps pace
    // with the drag at whatever scale the canvas is shown.
    const float rowPixels = rows[0]->object().getComponent<platform::UiRect>()->screenRect().height;
    if (rowPixels <= 0.0f) return;
    // Dragging up brings the lines below into view, a line per row height moved.
    const auto count = static_cast<int>((dragFrom_ - e.screenPosition.y) / rowPixels);
    if (count == 0) return;
    // Moves the start by whole lines only, so the remainder counts in the next event. With rows 30
    // pixels high, a start of 400 and the pointer at 325, 2.5 is cut to 2 lines and the start
    // becomes 340; 15 pixels more give the next line.
    dragFrom_ -= static_cast<float>(count) * rowPixels;
    ScrollBy(count);
}

void PolicyScroll::Refill() {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        platform::Text& row = *rows[r];
        const std::size_t index = first_ + r;
        // Rows past the last line are emptied, or they would keep the text of an earlier position.
        const Line* line = index < lines.size() ? &lines[index] : nullptr;
        row.setText(line != nullptr ? line->text : std::string());
        const Kind kind = line != nullptr ? line->kind : Kind::Paragraph;
        row.setFontSize(sizeOf(kind));
        row.color = kind == Kind::Title || kind == Kind::Heading ? colour::kTitle : colour::kText;
    }
    if (thumb == nullptr || lines.empty()) return;
    const float shown =
        std::min(1.0f, static_cast<float>(rows.size()) / static_cast<float>(lines.size()));
    // With 60 lines in 15 rows the thumb takes a quarter of the track, 112.5 of 450. At the last
    // position, 45, it starts 337.5 down and so ends exactly at the track's foot.
    thumb->sizeDelta.y = trackHeight * shown;
    const float along = static_cast<float>(first_) / static_cast<float>(lines.size());
    thumb->anchoredPosition.y = -trackHeight * along;
}

SceneObject& policyPanel(platform::Scene& scene, SceneObject& canvas,
                         const std::vector<PageBlock>& blocks, std::function<void()> close) {
    // The scrim dims what is below and keeps touches from it while the policy is read.
    SceneObject& shown = scene.createObject("PrivacyPanel", &canvas);
    auto& full = shown.addComponent<platform::UiRect>();
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.sizeDelta = {0, 0};
    shown.addComponent<platform::Image>().color = colour::kScrim;
    SceneObject& panel = scene.createObject("PolicyBox", &shown);
    anchoredRect(panel, {0.5f, 0.5f}, {0, 0}, kPanelSize);
    // Opaque: the dialog it may stand over must not show through the text.
    platform::Color body = colour::kPanel;
    body.a = 1.0f;
    style::surfaceImage(panel, kPanelSize, {body, colour::kEdge});

    // The rows take the pointer for dragging; the image, clear, makes the whole area catch it.
    SceneObject& view = scene.createObject("PolicyText", &panel);
    // 15 rows of 30 make 450. With the top row's middle at 208, the area reaches from 223 down to
    // -227 around the panel's middle.
    const float viewHeight = kRowHeight * kRows;
    anchoredRect(view, {0.5f, 0.5f}, {-14.0f, kRowsTop + kRowHeight / 2 - viewHeight / 2},
                 {kTextWidth, viewHeight});
    view.addComponent<platform::Image>().color = colour::kNone;
    auto& scroll = view.addComponent<PolicyScroll>();
    scroll.lines = linesOf(blocks);
    for (int r = 0; r < kRows; ++r) {
        SceneObject& row = scene.createObject("PolicyLine" + std::to_string(r), &view);
        // Places are measured from the view's top edge to the row's middle: row 0 is at -15, row
        // 14 at -435.
        anchoredRect(row, {0.5f, 1.0f}, {0, -kRowHeight * (static_cast<float>(r) + 0.5f)},
                     {kTextWidth, kRowHeight});
        auto& text = row.addComponent<platform::Text>();
        text.align = platform::TextAlign::Left;
        scroll.rows.push_back(&text);
    }

    // The scroll bar beside the rows.
    SceneObject& track = scene.createObject("PolicyTrack", &panel);
    anchoredRect(track, {0.5f, 0.5f}, {312.0f, kRowsTop + kRowHeight / 2 - viewHeight / 2},
                 {6, viewHeight});
    track.addComponent<platform::Image>().color = colour::kTrack;
    SceneObject& thumb = scene.createObject("PolicyThumb", &track);
    auto& thumbRect = anchoredRect(thumb, {0.5f, 1.0f}, {0, 0}, {6, viewHeight});
    // With the pivot at its top edge the thumb grows downwards and position 0 is the top of the
    // track, which Refill counts on.
    thumbRect.pivot = {0.5f, 1.0f};
    thumb.addComponent<platform::Image>().color = colour::kAccent;
    scroll.thumb = &thumbRect;
    scroll.trackHeight = viewHeight;
    // Has to come after the rows, the thumb and the track height are set, since Refill uses them.
    scroll.ScrollBy(0);  // the rows show the page's top from the start

    // The middle lies at (300, 260), so the button's lower edge, at 228, stays just above the text
    // area.
    platform::Button& closeButton = style::button(scene, "PolicyClose", panel, {0.5f, 0.5f},
                                                  {kPanelSize.x / 2 - 40, kPanelSize.y / 2 - 40},
                                                  {64, 64}, style::Kind::Secondary, type::kLarge);
    style::captionOf(closeButton).setText("\u00D7");
    // The button only calls `close`; hiding the panel is left to that function.
    closeButton.onClick.add(std::move(close));

    auto& address = fillingText(scene, "Address", panel, type::kSmall, 2 * style::kRim + 40);
    auto& addressRect = *address.object().getComponent<platform::UiRect>();
    // Both anchors at one point tie the text to the middle of the panel's bottom edge, below the
    // rows.
    addressRect.anchorMin = addressRect.anchorMax = {0.5f, 0.0f};
    addressRect.anchoredPosition = {0, 36};
    addressRect.sizeDelta = {kPanelSize.x - 2 * style::kRim - 40, 36};
    address.color = colour::kTextDim;

    shown.setActive(false);
    return shown;
}

}  // namespace varnel::app
