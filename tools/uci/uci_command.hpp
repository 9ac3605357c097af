#pragma once
// One line of the UCI protocol, parsed into a plain record. Parsing is pure text work: it
// never touches a board, so it can be tested and fuzzed on its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::uci {

// What a line asks for. `Empty` is a blank line; `Unknown` and `Malformed` carry `error`, and a
// `Go` may carry notes there about limits it left out or brought into range. `Bench` is this
// engine's own: a fixed search whose node count fingerprints the search.
enum class CommandKind {
    Empty,
    Uci,
    Debug,
    IsReady,
    UciNewGame,
    Position,
    Go,
    Stop,
    PonderHit,
    Quit,
    SetOption,
    Register,
    Bench,
    Unknown,
    Malformed
};

// The limits of a "go" command, all optional; times are milliseconds.
struct GoLimits {
    bool infinite = false;                                 // search until "stop"
    bool ponder = false;                                   // search until "stop" or "ponderhit"
    std::optional<int> depth;                              // plies, the root move's own included
    std::optional<int> mate;                               // find a mate in this many moves
    std::optional<std::int64_t> movetime;                  // exactly this long
    std::optional<std::int64_t> nodes;                     // about this many positions
    std::optional<std::int64_t> wtime, btime, winc, binc;  // the clocks
    std::optional<int> movestogo;                          // moves until the next time control
    std::vector<std::string> searchMoves;                  // only these root moves, still unchecked
    std::optional<int> perft;                              // count leaves instead of searching

    /// True when nothing bounds the search but the Difficulty option.
    bool plain() const;
};

// A parsed command; only the fields of its kind are filled.
struct UciCommand {
    CommandKind kind = CommandKind::Empty;
    std::string error;               // Unknown, Malformed, Go: what was wrong, for an "info string"
    std::optional<std::string> fen;  // Position: the FEN text, or none for "startpos"
    std::vector<std::string> moves;  // Position: the moves after "moves", still unchecked
    GoLimits go;                     // Go
    bool debugOn = false;            // Debug: "on" or "off"
    std::optional<int> benchDepth;   // Bench: the depth, or the default
    std::string optionName;          // SetOption: the name, words joined by single spaces
    std::string optionValue;         // SetOption: the value, words joined by single spaces
};

// Splits a line at spaces and tabs, dropping empty pieces.
std::vector<std::string_view> splitWords(std::string_view line);

// The depth of a "bench" (from 1 to 8), or none when text is no such number.
std::optional<int> parseBenchDepth(std::string_view text);
inline constexpr const char* kBenchDepthError = "bench: expected a depth from 1 to 8";

// A move as a GUI may write it, with its promotion letter in lower case as the board reads it
// ("a7a8N" becomes "a7a8n"); any other text stays as it is.
std::string lowerPromotion(std::string_view move);

// Parses one line (without its line break). Unknown words before the first known command are
// skipped, as the protocol asks. Never throws; bad input gives Unknown or Malformed.
UciCommand parseUciCommand(std::string_view line);

}  // namespace varnel::uci
