/*
 * Turns the command line into one run of the counter: parse fills Options, the board is set up
 * from the FEN or the default, playMoves advances it, and then the legal list, the divided counts
 * or the plain total is printed. Helpers report failure as a non-empty message, which
 * runPerftCommand writes to err before returning 2. Results go to out only after arguments, FEN
 * and moves have all been accepted.
 */
#include "tools/perft/perft_command.hpp"

#include <charconv>
#include <optional>
#include <sstream>

#include "chess/notation/ktCoordinateMove.h"
#include "common/quote.hpp"
#include "tools/perft/perft.hpp"

namespace varnel::perft {

namespace {

using common::quotedInput;

constexpr int kMaxDepth = 15;

constexpr const char* kUsage =
    "Usage: varnel-perft DEPTH [--fen FEN] [--moves MOVE...] [--divide] [--legal]\n"
    "Counts the positions DEPTH plies below a position, over the fully legal moves\n"
    "(a promotion counts once: the board always promotes to a queen).\n"
    "\n"
    "  --fen FEN        start from FEN instead of the start position (quoted as one argument,\n"
    "                   which is then the whole FEN, or its six words)\n"
    "  --moves MOVE...  play these moves first, in coordinate form (e2e4 e7e5 e7e8n)\n"
    "  --divide         print the count below each root move, then the total\n"
    "  --legal          list the legal moves in list order with their positional value\n"
    "                   (DEPTH may then be left out)\n"
    "  --help           show this text\n"
    "  --version        show the version\n";

struct Options {
    std::optional<int> depth;
    // An empty argument still counts as a given FEN, so it reaches fromFen instead of silently
    // meaning the default board.
    std::optional<std::string> fen;  // as given, even empty
    std::vector<std::string> moves;
    bool divide = false;
    bool legal = false;
};

// Two dashes are required, so the lone "-" of a FEN's castling or en passant field is not taken
// for an option.
bool isOption(const std::string& arg) {
    return arg.rfind("--", 0) == 0;
}

std::size_t fieldCount(const std::string& text) {
    std::istringstream in(text);
    std::size_t count = 0;
    for (std::string field; in >> field;) ++count;
    return count;
}

// Coordinate form: two squares and an optional promotion letter ("e2e4", "e7e8n").
bool looksLikeMove(const std::string& arg) {
    // Reads two characters from i on; the length test in the return must come first to keep this
    // inside the text.
    auto square = [&](std::size_t i) {
        return arg[i] >= 'a' && arg[i] <= 'h' && arg[i + 1] >= '1' && arg[i + 1] <= '8';
    };
    // The fifth character is not looked at here; ktReadCoordinateMove gets the whole text and
    // decides.
    return (arg.size() == 4 || arg.size() == 5) && square(0) && square(2);
}

// Parses the arguments; returns an error message, or "" when they are fine.
std::string parse(const std::vector<std::string>& args, Options& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasNext = i + 1 < args.size() && !isOption(args[i + 1]);
        if (arg == "--divide") {
            options.divide = true;
        } else if (arg == "--legal") {
            options.legal = true;
        } else if (arg == "--fen") {
            // One quoted argument is the whole FEN; a single word starts the six words of one.
            if (!hasNext) return "--fen needs a FEN string";
            options.fen = args[++i];
            // Decided once, before anything is appended. An unquoted FEN arrives as six arguments:
            // the first has one field, so the loop joins the next five. A quoted argument with
            // several fields is taken as it is, even when it has fewer than six.
            const bool words = fieldCount(*options.fen) == 1;
            while (words && fieldCount(*options.fen) < 6 && i + 1 < args.size() &&
                   !isOption(args[i + 1])) {
                *options.fen += " " + args[++i];
            }
        } else if (arg == "--moves") {
            // Stops at the first argument that is not shaped like a move, so in "--moves e2e4 e7e5
            // 3" the 3 is left over and becomes DEPTH. A second --moves adds to the same list.
            while (i + 1 < args.size() && looksLikeMove(args[i + 1])) {
                options.moves.push_back(args[++i]);
            }
        } else if (isOption(arg)) {
            return "unknown option " + quotedInput(arg);
        } else if (!options.depth) {
            int depth = -1;
            const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), depth);
            // The end check refuses trailing text such as "3x", and ec catches an empty argument
            // or a number too large for int.
            if (ec != std::errc() || end != arg.data() + arg.size() || depth < 0 ||
                depth > kMaxDepth) {
                return "DEPTH must be a whole number from 0 to " + std::to_string(kMaxDepth) +
                       ", not " + quotedInput(arg);
            }
            options.depth = depth;
        } else {
            return "unexpected argument " + quotedInput(arg);
        }
    }
    // Checked after the loop because --legal may stand on either side of DEPTH. Past this point a
    // missing depth implies --legal.
    if (!options.depth && !options.legal) return "DEPTH is missing";
    return "";
}

// Plays the --moves list; returns an error message, or "" when every move was legal.
std::string playMoves(ktBoard& board, const std::vector<std::string>& moves) {
    for (const std::string& text : moves) {
        // Each text is read against the position the earlier moves have reached, so the order of
        // the list matters.
        const std::optional<ktPlainMove> m = ktReadCoordinateMove(board, text);
        if (!m) return "move " + quotedInput(text) + " is not legal in this position";
        ktMakeCoordinateMove(board, *m);
    }
    return "";
}

}  // namespace

int runPerftCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Looked for before parsing, so --help and --version work even beside arguments that parse
    // would refuse; whichever comes first wins.
    for (const auto& arg : args) {
        if (arg == "--help") {
            out << kUsage;
            return 0;
        }
        if (arg == "--version") {
            out << "varnel-perft " << VARNEL_VERSION << "\n";
            return 0;
        }
    }
    Options options;
    if (std::string error = parse(args, options); !error.empty()) {
        err << "varnel-perft: " << error << "\n" << kUsage;
        return 2;
    }

    std::optional<ktBoard> board = ktBoard();
    if (options.fen) {
        std::string error;
        board = ktBoard::fromFen(*options.fen, error);
        if (!board) {
            err << "varnel-perft: bad FEN " << quotedInput(*options.fen) << ": " << error << "\n";
            return 2;
        }
    }
    if (std::string error = playMoves(*board, options.moves); !error.empty()) {
        err << "varnel-perft: " << error << "\n";
        return 2;
    }

    if (options.legal) {
        ktMoveBuffer legal;
        board->findStrictLegalMoves(board->whiteTurnToMove(), legal);
        for (const ktPlainMove& m : legal) {
            out << ktCoordinateText(*board, m) << " " << int{m.positionalVal} << "\n";
        }
        // Everything below dereferences depth, and parse lets it be missing only with --legal, so
        // this return must stay ahead of the counting.
        if (!options.depth) return 0;
    }
    std::uint64_t nodes = 0;
    if (options.divide) {
        for (const auto& [m, count] : perftDivide(*board, *options.depth)) {
            out << ktCoordinateText(*board, m) << ": " << count << "\n";
            nodes += count;
        }
        // perftDivide gives no rows at depth 0, while the position itself counts as one leaf; this
        // keeps the total equal to that of perft.
        if (*options.depth == 0) nodes = 1;
    } else {
        nodes = perft(*board, *options.depth);
    }
    out << "Nodes searched: " << nodes << "\n";
    return 0;
}

}  // namespace varnel::perft
