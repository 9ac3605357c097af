// Reads arbitrary bytes as game text: the reader must stay inside the text and end, whatever
// it is given, and every move it keeps must be one the replay board could make from the
// game's start position.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chess/logic/ktBoard.h"
#include "chess/logic/ktDebugLog.h"
#include "chess/notation/ktNotation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (ktSetDebugLogSink([](std::string_view) {}), true);
    (void)quiet;
    ktNotation notation;
    notation.Read(std::string_view(reinterpret_cast<const char*>(data), size));
    ktBoard board = notation.startBoard();
    for (const auto& m : notation.moves) {
        bool found = false;
        for (const auto& legal : board.findLegalMoves(board.whiteTurnToMove())) {
            found = found || (legal->from == m->from && legal->to == m->to);
        }
        if (!found) __builtin_trap();
        const ktPlainMove plain = ktToPlain(*m);
        board.move(plain);
        board.promote(plain.promotedTo);
    }
    // What was read is written again without trouble.
    (void)notation.writeFullNotation(ktNotation::NotationType::Algebraic,
                                     ktNotation::FormatType::PGN);
    return 0;
}
