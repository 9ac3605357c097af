/*
 * Turns the match's moves into numbered lines of notation and shows the latest of them in a panel
 * opened by a button. Each frame onUpdate decides what is visible and calls Refill when the open
 * list is out of step with the game. wireMoveList sets the pointers and text rows that onUpdate
 * and Refill rely on.
 */
#include "app/match/move_list.hpp"

#include <string>

#include "app/scene/scene_parts.hpp"
#include "app/style/widgets.hpp"
#include "chess/notation/ktAlgebraicMove.h"
#include "platform/core/scene.hpp"

namespace varnel::app {

namespace {

using platform::SceneObject;
using platform::Vec2;

constexpr int kLines = 8;
constexpr float kLineHeight = 34.0f;
constexpr Vec2 kToggleSize{150, 62};
// Eight lines of 34 plus 28 give a height of 300, with 14 left above and below the text.
constexpr Vec2 kPanelSize{280, kLines* kLineHeight + 28.0f};

// The moves as lines of standard notation: "12. Nf3 Nc6".
std::vector<std::string> MoveLines(const ktBoard& played) {
    // The notation is worked out from the position before each move, so a fresh board replays the
    // game, always one move behind the text.
    ktBoard board;
    std::vector<std::string> lines;
    const auto& moves = played.moves();
    for (std::size_t ply = 0; ply < moves.size(); ++ply) {
        const ktSimpleMove& move = *moves[ply];
        const int kind = move.queened ? move.promotedTo : 0;
        const std::string san = ktAlgebraicMove(board, move, kind);
        // Even plies open a line and odd ones complete it: ply 22 starts "12. " and ply 23 is
        // added to it.
        if (ply % 2 == 0) {
            lines.push_back(std::to_string(ply / 2 + 1) + ". " + san);
        } else {
            lines.back() += " " + san;
        }
        board.move(moves[ply]);
        // This follows the move itself, so that later notation sees the chosen piece; kind 5 makes
        // no extra call.
        if (kind != 0 && kind != 5) board.promote(kind);
    }
    return lines;
}

}  // namespace

void MoveList::SetRightToLeft(bool rightToLeft) {
    for (platform::Text* line : lines)
        line->align = rightToLeft ? platform::TextAlign::Right : platform::TextAlign::Left;
}

void MoveList::onUpdate() {
    const Vec2 screen = scene().screenSize();
    const bool menuShowing = game->menuScript != nullptr && game->menuScript->IsShowing();
    if (menuShowing) open = false;
    const bool shown = !menuShowing && screen.x >= screen.y;
    toggle->setActive(shown);
    panel->setActive(shown && open);
    // A closed list is left stale, and its old count makes it catch up on the first frame it is
    // open.
    if (shown && open && game->abstractBoard->moves().size() != shownMoves_) Refill();
}

void MoveList::Refill() {
    shownMoves_ = game->abstractBoard->moves().size();
    const auto all = MoveLines(*game->abstractBoard);
    // Scrolled to the end: the last lines, the latest move's line lit.
    const std::size_t first = all.size() > lines.size() ? all.size() - lines.size() : 0;
    // With ten lines of moves, the eight rows show indexes 2 to 9; with three, the last five rows
    // are blanked.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t index = first + i;
        lines[i]->setText(index < all.size() ? all[index] : std::string());
        lines[i]->color = index + 1 == all.size() ? style::colour::kAccent : style::colour::kText;
    }
}

MoveList& wireMoveList(platform::Scene& scene, SceneObject& canvas, const game::Game& game) {
    SceneObject& holder = scene.createObject("MoveList", &canvas);
    auto& list = holder.addComponent<MoveList>();
    list.game = &game;
    platform::Button& toggle =
        style::button(scene, "MoveListButton", canvas, {1.0f, 1.0f}, {-96, -40}, kToggleSize,
                      style::Kind::Quiet, style::type::kLabel);
    style::captionOf(toggle).setText("Moves");
    toggle.onClick.add([&list] { list.Toggle(); });
    list.toggle = &toggle.object();

    SceneObject& panel = scene.createObject("MoveListPanel", &canvas);
    // The button and the panel both end 21 units from the right edge: 96 - 75 and 161 - 140.
    anchoredRect(panel, {1.0f, 1.0f}, {-161, -90.0f - kPanelSize.y * 0.5f}, kPanelSize);
    style::surfaceImage(panel, kPanelSize, {style::colour::kQuiet, style::colour::kFieldEdge})
        .raycastTarget = false;
    for (int i = 0; i < kLines; ++i) {
        SceneObject& line = scene.createObject("MoveLine" + std::to_string(i), &panel);
        anchoredRect(line, {0.5f, 1.0f}, {0, -14.0f - kLineHeight * (i + 0.5f)},
                     {kPanelSize.x - 40.0f, kLineHeight});
        auto& text = line.addComponent<platform::Text>();
        text.setFontSize(style::type::kLabel);
        text.align = platform::TextAlign::Left;
        text.color = style::colour::kText;
        text.raycastTarget = false;
        list.lines.push_back(&text);
    }
    panel.setActive(false);
    list.panel = &panel;
    return list;
}

}  // namespace varnel::app
