#pragma once

#include <cstdint>
#include <string>

// A small, separate move counter used only to check the rules' perft counts. It shares no code
// or representation with chess/logic: a 10x12 mailbox, copy-make, legality by "is the mover's
// king attacked afterwards". It reads its own FEN.
namespace reference {

/// Leaf count depth plies below fen. With underPromotions false a promotion counts once (as the
/// rules list it); with true it counts four times, as in the published tables.
std::uint64_t perft(const std::string& fen, int depth, bool underPromotions);

}  // namespace reference
