/*
 * Turns squares, moves and lists into text, and square names back into indices. Move lists build
 * on the single-move text, which builds on the square names, so a changed name shows in all three.
 */
#include "chess/logic/ktGlobal.h"

#include "chess/logic/moves/ktSimpleMove.h"

std::string ktGlobal::PosToString(int indexPos) {
    // Index 64 passes and gives the table's last entry; NoSquare (65) gives "no".
    if (indexPos < 0 || indexPos > 64) return "no";
    return std::string(SquareNames[static_cast<std::size_t>(indexPos)]);
}

std::uint8_t ktGlobal::IndexFromCellName(std::string_view p) {
    for (std::size_t i = 0; i < SquareNames.size(); ++i) {
        if (SquareNames[i] == p) return static_cast<std::uint8_t>(i);
    }
    // 0 is also the index of a8, so the result alone does not tell the two cases apart.
    return 0;
}

std::string ktGlobal::MoveToString(const std::shared_ptr<ktSimpleMove>& move) {
    if (!move) return "";
    // Tested before the squares are read: both are NoSquare in a pass, which would print as
    // "no->no".
    if (move->isPass()) return "pass";
    return PosToString(move->from) + "->" + PosToString(move->to);
}

std::string ktGlobal::ListToString(const std::vector<std::shared_ptr<ktSimpleMove>>& list) {
    std::string text;
    for (const auto& m : list) {
        // Appended piece by piece: "[" + std::string trips a false -Wrestrict in GCC 12.
        text.append("[").append(MoveToString(m)).append(" (");
        // An empty reference stays in the list as "[ (0)(0)] ".
        text.append(std::to_string(m ? m->val : 0)).append(")(");
        text.append(std::to_string(m ? m->positionalVal : 0)).append(")] ");
    }
    return text;
}

std::string ktGlobal::ListToString(const std::vector<int>& list) {
    std::string text;
    for (int value : list) text.append("[").append(std::to_string(value)).append("] ");
    return text;
}

std::string ktGlobal::ListToString(const std::vector<std::int8_t>& list) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if ((i + 1) % 8 == 0) text += "\n";
        text.append("[").append(std::to_string(list[i])).append("]");
    }
    return text;
}
