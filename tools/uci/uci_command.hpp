#pragma once
// One line of the UCI protocol, parsed into a plain record. Parsing is pure text work: it
// never touches a board, so it can be tested and fuzzed on its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::uci {

// What a line asks for. `Empty` is a blank line; `Unknown` and `Malformed` carry `error`.
enum class CommandKind {
    Empty,
    Uci,
    IsReady,
    UciNewGame,
    Position,
    Go,
    Stop,
    Quit,
    SetOption,
    Unknown,
    Malformed
};

// A parsed command; only the fields of its kind are filled.
struct UciCommand {
    CommandKind kind = CommandKind::Empty;
    std::string error;               // Unknown, Malformed: what was wrong, for an "info string"
    std::optional<std::string> fen;  // Position: the FEN text, or none for "startpos"
    std::vector<std::string> moves;  // Position: the moves after "moves", still unchecked
    std::optional<int> depth;        // Go: "depth N"
    std::optional<int> perft;        // Go: "perft N"
    std::string optionName;          // SetOption: the name, words joined by single spaces
    std::string optionValue;         // SetOption: the value, words joined by single spaces
};

// Splits a line at spaces and tabs, dropping empty pieces.
std::vector<std::string_view> splitWords(std::string_view line);

// Parses one line (without its line break). Never throws; bad input gives Unknown or Malformed.
UciCommand parseUciCommand(std::string_view line);

}  // namespace varnel::uci
