// Reads arbitrary bytes as a FEN. A refused text must be refused cleanly; an accepted one must
// describe a position that writes back to a FEN naming the same position, and whose every legal
// move is made and taken back without changing it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chess/logic/ktBoard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto board =
        ktBoard::fromFen(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!board) return 0;
    const std::string fen = board->toFen();
    auto again = ktBoard::fromFen(fen, error);
    if (!again || again->toFen() != fen) __builtin_trap();
    ktMoveBuffer moves;
    board->findStrictLegalMoves(board->whiteTurnToMove(), moves);
    for (const auto& m : moves) {
        board->move(m);
        board->revert();
        if (board->toFen() != fen) __builtin_trap();
    }
    return 0;
}
