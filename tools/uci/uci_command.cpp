/*
 * Turns one line of UCI input into a UciCommand. parseUciCommand splits the line into views, skips
 * to the first known command word and lets parseFrom choose the parser for the rest. Nothing here
 * touches a board or a search: moves and FEN text are passed on unchecked. A refused command comes
 * back as Malformed with its reason in error, but a Go may also carry notes in error, so callers
 * must judge by kind and not by whether error is empty.
 */
#include "uci_command.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "common/quote.hpp"

namespace varnel::uci {
namespace {

using common::quotedInput;

// Largest depth accepted by "go depth", "go perft" and "go mate"; deeper would never finish.
constexpr int MaxDepth = 64;
constexpr int kMaxBenchDepth = 8;

// The whole text must be one number within [min, max]: "12x", an empty text and a value too large
// for Int all give nullopt.
template <class Int>
std::optional<Int> parseNumber(std::string_view text, Int min, Int max) {
    Int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// Joins the words in [first, last) with single spaces, so runs of blanks in the original line are
// not kept.
std::string join(const std::vector<std::string_view>& words, size_t first, size_t last) {
    std::string text;
    for (size_t i = first; i < last; ++i) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

// Starts from a fresh command, so whatever the caller had already parsed is dropped.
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
        size_t start = ++i;
        while (i < words.size() && words[i] != "moves") ++i;
        // Catches both a bare "position fen" and "position fen moves e2e4", where the field loop
        // stops at once.
        if (i == start) return malformed("position fen: no FEN given");
        command.fen = join(words, start, i);
    } else {
        return malformed("position: expected startpos or fen");
    }
    if (i < words.size()) {
        // Reached after startpos only: the fen loop above ends at "moves" or at the end of the
        // line.
        if (words[i] != "moves") return malformed("position: unexpected " + quotedInput(words[i]));
        for (++i; i < words.size(); ++i) command.moves.emplace_back(words[i]);
    }
    return command;
}

// These words end a searchmoves list and are never taken as another word's number. A new limit
// added here also needs its own branch in parseGo, because the final else there stores whatever is
// left in binc.
constexpr std::array kGoWords = {"searchmoves", "ponder",    "wtime", "btime", "winc",
                                 "binc",        "movestogo", "depth", "nodes", "mate",
                                 "movetime",    "infinite",  "perft"};

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<const char*, N>& list) {
    // The view on the left makes this compare the text, not the pointers.
    for (const char* w : list) {
        if (word == w) return true;
    }
    return false;
}

bool isGoWord(std::string_view word) {
    return isOneOf(word, kGoWords);
}

// go [searchmoves <move>...] [ponder] [infinite] [<limit> N]... [perft N]; unknown words are
// skipped. A search limit that cannot be read is left out and one out of range is brought into
// range, each with a note in error: a GUI waits for the bestmove of every go, so a go is never
// refused for its limits. Only perft, which counts instead of searching, refuses a bad number.
UciCommand parseGo(const std::vector<std::string_view>& words) {
    UciCommand command;
    command.kind = CommandKind::Go;
    GoLimits& go = command.go;
    // Collects the notes in one string, separated by "; ", since a single go may have several
    // limits to report.
    auto note = [&](std::string text) {
        if (!command.error.empty()) command.error += "; ";
        command.error += text;
    };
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
            while (i + 1 < words.size() && !isGoWord(words[i + 1]))
                go.searchMoves.emplace_back(words[++i]);
            continue;
        }
        // An unknown word's number is skipped too, being no go word itself: "go foo 5 depth 3"
        // still sets depth to 3.
        if (!isGoWord(word)) continue;
        // A following go word is left for the next round, so "go wtime btime 1000" notes the
        // missing wtime and still reads btime.
        const bool hasNumber = i + 1 < words.size() && !isGoWord(words[i + 1]);
        const std::string_view text = hasNumber ? words[++i] : std::string_view();
        // Parsed over the full 64-bit range so that negative or oversized limits survive to be
        // clamped below; only text that is no 64-bit number at all ends up left out.
        const std::optional<std::int64_t> number =
            parseNumber<std::int64_t>(text, INT64_MIN, INT64_MAX);
        if (word == "perft") {
            // Read again with the strict range, so a number outside it is refused instead of
            // clamped. A missing number arrives as empty text and fails the same way.
            go.perft = parseNumber<int>(text, 0, MaxDepth);  // perft 0 counts the position itself
            if (!go.perft) return malformed("go perft: bad number " + quotedInput(text));
            continue;
        }
        if (!number) {
            note("go " + std::string(word) + ": " +
                 (hasNumber ? "bad number " + quotedInput(text) : std::string("number missing")) +
                 ", left out");
            continue;
        }
        // Brings number into [min, max], with a note when it was outside.
        auto within = [&](std::int64_t min, std::int64_t max) {
            const std::int64_t taken = std::clamp(*number, min, max);
            if (taken != *number) {
                note("go " + std::string(word) + " " + std::to_string(*number) + ": taken as " +
                     std::to_string(taken));
            }
            return taken;
        };
        // A search needs at least the root move's own ply.
        if (word == "depth") {
            // "go depth 100" becomes 64 with the note "go depth 100: taken as 64". The upper bound
            // also keeps the cast to int from losing anything.
            go.depth = static_cast<int>(within(1, MaxDepth));
        } else if (word == "mate") {
            go.mate = static_cast<int>(within(1, MaxDepth));
        } else if (word == "movestogo") {
            go.movestogo = static_cast<int>(within(1, 100000));
        } else if (word == "movetime") {
            go.movetime = within(0, INT64_MAX);
        } else if (word == "nodes") {
            go.nodes = within(1, INT64_MAX);
        } else {
            // The clocks: a GUI's clock that ran over counts as zero, silently.
            std::optional<std::int64_t>& clock = word == "wtime"   ? go.wtime
                                                 : word == "btime" ? go.btime
                                                 : word == "winc"  ? go.winc
                                                                   : go.binc;
            // A clock at -30 is stored as 0, not left unset, so the side still counts as having a
            // clock.
            clock = std::max<std::int64_t>(0, *number);
        }
    }
    return command;
}

// setoption name <words...> [value <words...>]
UciCommand parseSetOption(const std::vector<std::string_view>& words) {
    if (words.size() < 3 || words[1] != "name") return malformed("setoption: expected 'name'");
    // The name runs to the first "value" word; any later "value" belongs to the option's value.
    size_t valueAt = 2;
    while (valueAt < words.size() && words[valueAt] != "value") ++valueAt;
    UciCommand command;
    command.kind = CommandKind::SetOption;
    command.optionName = join(words, 2, valueAt);
    // Happens with "setoption name value 3", where the value word directly follows "name".
    if (command.optionName.empty()) return malformed("setoption: empty name");
    if (valueAt < words.size()) command.optionValue = join(words, valueAt + 1, words.size());
    return command;
}

// parseFrom sends every word it has no branch for to parseSetOption, so a command added here needs
// a branch there as well.
constexpr std::array kCommandWords = {"uci",      "debug",     "isready", "ucinewgame",
                                      "position", "go",        "stop",    "ponderhit",
                                      "quit",     "setoption", "bench",   "register"};

bool isCommandWord(std::string_view word) {
    return isOneOf(word, kCommandWords);
}

// Parses from a known command word on.
UciCommand parseFrom(const std::vector<std::string_view>& words) {
    UciCommand command;
    // words must not be empty and must start with a word from kCommandWords; parseUciCommand
    // guarantees both.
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
    } else if (name == "register") {
        command.kind = CommandKind::Register;
    } else if (name == "bench") {
        command.kind = CommandKind::Bench;
        // A plain "bench" leaves benchDepth untouched, and words after the depth are ignored.
        if (words.size() > 1) {
            command.benchDepth = parseBenchDepth(words[1]);
            if (!command.benchDepth) return malformed(kBenchDepthError);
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

std::string lowerPromotion(std::string_view move) {
    std::string text(move);
    // Only a fifth character can be a promotion letter: "e7e8Q" becomes "e7e8q", while any other
    // text is returned unchanged.
    if (text.size() == 5 && std::string_view("QRBN").find(text[4]) != std::string_view::npos)
        text[4] = static_cast<char>(text[4] - 'A' + 'a');
    return text;
}

std::optional<int> parseBenchDepth(std::string_view text) {
    return parseNumber<int>(text, 1, kMaxBenchDepth);
}

bool GoLimits::plain() const {
    // Increments, searchMoves and perft play no part, so "go winc 100" alone is still plain. A
    // clock of zero counts as given, because the optional is set.
    return !infinite && !ponder && !depth && !mate && !movetime && !nodes && !wtime && !btime &&
           !movestogo;
}

std::vector<std::string_view> splitWords(std::string_view line) {
    // The views point into line, so its text must outlive them.
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Trailing blanks leave start at the end of the line, and this check keeps them from
        // adding an empty word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

UciCommand parseUciCommand(std::string_view line) {
    const std::vector<std::string_view> words = splitWords(line);
    // A blank line yields a default UciCommand with no error, and the return also protects the
    // words[0] below.
    if (words.empty()) return {};
    for (size_t first = 0; first < words.size(); ++first) {
        // Leading unknown words are dropped: "xyz isready" is read as "isready". The first known
        // word decides, even if its own arguments then prove malformed.
        if (!isCommandWord(words[first])) continue;
        return parseFrom({words.begin() + static_cast<std::ptrdiff_t>(first), words.end()});
    }
    UciCommand command;
    command.kind = CommandKind::Unknown;
    command.error = "unknown command " + quotedInput(words[0]);
    return command;
}

}  // namespace varnel::uci
