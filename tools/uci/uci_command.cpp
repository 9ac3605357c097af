/*
 * Turns one line of UCI text into a UciCommand without touching a board or a search. The line is
 * split into words, leading words that are no command are skipped, and the rest goes to the parser
 * for the command found. Syntax and number ranges are checked here, while FENs, moves and option
 * names are passed on as text. Errors travel in the returned command as a Malformed or Unknown
 * kind with a message, so a caller has to look at the kind first.
 */
#include "uci_command.hpp"

#include <array>
#include <charconv>

#include "common/quote.hpp"

namespace varnel::uci {
namespace {

using common::quotedInput;

// Largest depth accepted by "go depth", "go perft" and "go mate"; deeper would never finish.
constexpr int MaxDepth = 64;

// Accepts the text only if all of it is a number within min and max, both included. "12x" fails
// because characters are left over, an empty text because there is no digit, and a number too
// large for Int through the error code.
template <class Int>
std::optional<Int> parseNumber(std::string_view text, Int min, Int max) {
    Int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// Joins the words from first up to but not including last. Since splitting dropped the blanks, any
// run of them in the original line comes back as one space.
std::string join(const std::vector<std::string_view>& words, size_t first, size_t last) {
    std::string text;
    for (size_t i = first; i < last; ++i) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

// Builds a fresh command, so fields already filled in before the error was met are not passed on.
UciCommand malformed(std::string error) {
    UciCommand command;
    command.kind = CommandKind::Malformed;
    command.error = std::move(error);
    return command;
}

// position startpos|fen <fields...> [moves <move>...]
UciCommand parsePosition(const std::vector<std::string_view>& words) {
    UciCommand command;
    command.kind = CommandKind::Position;
    size_t i = 1;
    if (i < words.size() && words[i] == "startpos") {
        ++i;
    } else if (i < words.size() && words[i] == "fen") {
        // Everything up to the word moves belongs to the FEN, however many fields that is; their
        // number is not checked here.
        size_t start = ++i;
        while (i < words.size() && words[i] != "moves") ++i;
        if (i == start) return malformed("position fen: no FEN given");
        command.fen = join(words, start, i);
    } else {
        return malformed("position: expected startpos or fen");
    }
    if (i < words.size()) {
        // Reached only after startpos, since the FEN loop stops at moves or at the end.
        if (words[i] != "moves") return malformed("position: unexpected " + quotedInput(words[i]));
        for (++i; i < words.size(); ++i) command.moves.emplace_back(words[i]);
    }
    return command;
}

// These words also end a searchmoves list. A new limit needs an entry here and its own branch in
// parseGo, where the last else would otherwise store it as binc.
constexpr std::array kGoWords = {"searchmoves", "ponder",    "wtime", "btime", "winc",
                                 "binc",        "movestogo", "depth", "nodes", "mate",
                                 "movetime",    "infinite",  "perft"};

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<const char*, N>& list) {
    for (const char* w : list) {
        if (word == w) return true;
    }
    return false;
}

bool isGoWord(std::string_view word) {
    return isOneOf(word, kGoWords);
}

// go [searchmoves <move>...] [ponder] [infinite] [<limit> N]... [perft N]; unknown words are
// skipped. Clock times below zero (a GUI's clock can run over) count as zero.
UciCommand parseGo(const std::vector<std::string_view>& words) {
    UciCommand command;
    command.kind = CommandKind::Go;
    GoLimits& go = command.go;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (word == "infinite") {
            go.infinite = true;
            continue;
        }
        if (word == "ponder") {
            go.ponder = true;
            continue;
        }
        if (word == "searchmoves") {
            // Takes every word up to the next go word: "searchmoves e2e4 d2d4 depth 6" gives two
            // moves and then a depth. An unknown word in this place is therefore kept as a move.
            while (i + 1 < words.size() && !isGoWord(words[i + 1]))
                go.searchMoves.emplace_back(words[++i]);
            continue;
        }
        // A number after an unknown word is skipped by this same test on the next round.
        if (!isGoWord(word)) continue;
        if (i + 1 >= words.size()) return malformed("go " + std::string(word) + ": number missing");
        // From here on the word is a limit and its number is consumed, whatever it turns out to
        // be.
        const std::string_view text = words[++i];
        // The helpers store the parsed result in the field and report whether there was one; they
        // differ in type and range. This one caps plies and mate distances at MaxDepth.
        auto count = [&](std::optional<int>& field, int min) {
            field = parseNumber<int>(text, min, MaxDepth);
            return field.has_value();
        };
        auto amount = [&](std::optional<std::int64_t>& field, std::int64_t min) {
            field = parseNumber<std::int64_t>(text, min, INT64_MAX);
            return field.has_value();
        };
        auto clock = [&](std::optional<std::int64_t>& field) {
            field = parseNumber<std::int64_t>(text, INT64_MIN, INT64_MAX);
            // A clock of -250 is stored as 0, so it still counts as given; text that is no number
            // remains an error.
            if (field && *field < 0) field = 0;
            return field.has_value();
        };
        bool ok;
        if (word == "depth") {
            ok = count(go.depth, 1);  // a search needs at least the root move's own ply
        } else if (word == "perft") {
            ok = count(go.perft, 0);  // perft 0 counts the position itself
        } else if (word == "mate") {
            ok = count(go.mate, 1);
        } else if (word == "movestogo") {
            ok = (go.movestogo = parseNumber<int>(text, 1, 100000)).has_value();
        } else if (word == "movetime") {
            ok = amount(go.movetime, 0);
        } else if (word == "nodes") {
            ok = amount(go.nodes, 1);
        } else if (word == "wtime") {
            ok = clock(go.wtime);
        } else if (word == "btime") {
            ok = clock(go.btime);
        } else if (word == "winc") {
            ok = clock(go.winc);
        } else {
            // Only binc is left here, as infinite, ponder and searchmoves were dealt with above.
            ok = clock(go.binc);
        }
        // One bad number rejects the whole command, so a search never starts with a limit silently
        // dropped.
        if (!ok) return malformed("go " + std::string(word) + ": bad number " + quotedInput(text));
    }
    return command;
}

// setoption name <words...> [value <words...>]
UciCommand parseSetOption(const std::vector<std::string_view>& words) {
    if (words.size() < 3 || words[1] != "name") return malformed("setoption: expected 'name'");
    // Option names may have several words, so the name runs to the first word value. "setoption
    // name value 3" thus has an empty name and is refused below.
    size_t valueAt = 2;
    while (valueAt < words.size() && words[valueAt] != "value") ++valueAt;
    UciCommand command;
    command.kind = CommandKind::SetOption;
    command.optionName = join(words, 2, valueAt);
    if (command.optionName.empty()) return malformed("setoption: empty name");
    // Left alone when the word value is absent; when it ends the line, the joined text is empty.
    if (valueAt < words.size()) command.optionValue = join(words, valueAt + 1, words.size());
    return command;
}

// Each word here needs a branch in parseFrom, whose last else hands whatever remains to
// parseSetOption.
constexpr std::array kCommandWords = {"uci",      "debug",     "isready", "ucinewgame",
                                      "position", "go",        "stop",    "ponderhit",
                                      "quit",     "setoption", "bench"};

bool isCommandWord(std::string_view word) {
    return isOneOf(word, kCommandWords);
}

// Parses from a known command word on.
UciCommand parseFrom(const std::vector<std::string_view>& words) {
    UciCommand command;
    // Safe to read because parseUciCommand passes at least the command word itself.
    const std::string_view name = words[0];
    if (name == "uci") {
        command.kind = CommandKind::Uci;
    } else if (name == "debug") {
        if (words.size() < 2 || (words[1] != "on" && words[1] != "off"))
            return malformed("debug: expected on or off");
        command.kind = CommandKind::Debug;
        command.debugOn = words[1] == "on";
    } else if (name == "isready") {
        command.kind = CommandKind::IsReady;
    } else if (name == "ucinewgame") {
        command.kind = CommandKind::UciNewGame;
    } else if (name == "stop") {
        command.kind = CommandKind::Stop;
    } else if (name == "ponderhit") {
        command.kind = CommandKind::PonderHit;
    } else if (name == "quit") {
        command.kind = CommandKind::Quit;
    } else if (name == "bench") {
        command.kind = CommandKind::Bench;
        if (words.size() > 1) {
            // Without a number benchDepth is not set, which leaves the choice of a default to the
            // caller.
            command.benchDepth = parseNumber<int>(words[1], 1, 8);
            if (!command.benchDepth) return malformed("bench: expected a depth from 1 to 8");
        }
    } else if (name == "position") {
        return parsePosition(words);
    } else if (name == "go") {
        return parseGo(words);
    } else {
        return parseSetOption(words);
    }
    return command;
}

}  // namespace

bool GoLimits::plain() const {
    // Increments, searchmoves and perft are not tested, so a go with only those still counts as
    // plain.
    return !infinite && !ponder && !depth && !mate && !movetime && !nodes && !wtime && !btime &&
           !movestogo;
}

// The words are views into line, so its text must outlive them. Carriage returns count as blanks,
// which removes the one left by Windows line ends.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Trailing blanks leave an empty stretch at the end, which is not a word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

UciCommand parseUciCommand(std::string_view line) {
    const std::vector<std::string_view> words = splitWords(line);
    // A blank line gives a default command, not an error.
    if (words.empty()) return {};
    for (size_t first = 0; first < words.size(); ++first) {
        // The first known word decides: "xyz go depth 3" is read as go depth 3. If its arguments
        // are bad, the result is Malformed and later words are not tried.
        if (!isCommandWord(words[first])) continue;
        // The words are copied from the command on, so that the parsers find its name at index 0
        // and its arguments from 1.
        return parseFrom({words.begin() + static_cast<std::ptrdiff_t>(first), words.end()});
    }
    UciCommand command;
    command.kind = CommandKind::Unknown;
    command.error = "unknown command " + quotedInput(words[0]);
    return command;
}

}  // namespace varnel::uci
