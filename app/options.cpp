#include "app/options.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/quote.hpp"

namespace varnel::app {
namespace {

using common::quotedInput;

// The shortest and longest game step a frame may take: below a tenth of a millisecond a
// script's waits would take practically for ever.
constexpr double kShortestStep = 1e-4;
constexpr double kLongestStep = 1.0;

bool parseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    const char* begin = text.data();
    auto [p1, e1] = std::from_chars(begin, begin + x, width);
    auto [p2, e2] = std::from_chars(begin + x + 1, begin + text.size(), height);
    return e1 == std::errc() && e2 == std::errc() && p1 == begin + x && p2 == begin + text.size() &&
           width >= 64 && height >= 64 && width <= 8192 && height <= 8192;
}

}  // namespace

std::string usage() {
    return "usage: varnel [options] [address]\n"
           "  --help               show this text\n"
           "  --version            show the version\n"
           "  --headless           run without a window, in fixed steps (until the script or the\n"
           "                       game ends)\n"
           "  --fixed-step SECONDS advance the game by this much each frame (0.0001 to 1)\n"
           "  --screenshot FILE    render the table, save it as a PNG and quit\n"
           "  --script FILE        run the commands in FILE (wait, frames, sleep, touch, drag,\n"
           "                       click, type, key, expect, screenshot, log, quit; one per\n"
           "                       line; at most 1 MiB); a failed expect ends the run with\n"
           "                       exit code 3\n"
           "  --size WIDTHxHEIGHT  window size in pixels (default 1280x720)\n"
           "  --gles               prefer OpenGL ES 3.0 to OpenGL 3.3\n"
           "  --quick-start MODE   start a match at once: one-player or two-player\n"
           "  --names A B          the two player names for --quick-start\n"
           "  --watch FILE.pgn     the arms play the game of a PGN file (the first of several)\n"
           "  --watch-game N       which game of the --watch file, 1 the first\n"
           "  --board2d            play on the flat 2D board (its own menu; drag the pieces,\n"
           "                       Ctrl+C and Ctrl+V copy and paste the game as text)\n"
           "  address              the address the game was opened with, if any\n"
           "The configuration (a flag overrides its environment variable):\n" +
           configUsage();
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error,
                                    Configuration config) {
    Options options;
    options.config = std::move(config);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // A file name that is empty would read as "no file given".
        auto fileName = [&](std::string& out) {
            if (!value(out)) return false;
            if (out.empty()) error = arg + " needs a file name, not an empty text";
            return !out.empty();
        };
        std::string text;
        const auto& settings = configSettings();
        const auto setting = std::find_if(settings.begin(), settings.end(),
                                          [&arg](const ConfigSetting& s) { return arg == s.flag; });
        if (setting != settings.end()) {
            if (!value(text) || !applySetting(options.config, *setting, text, error))
                return std::nullopt;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--board2d") {
            options.board2d = true;
        } else if (arg == "--gles") {
            options.preferEs = true;
        } else if (arg == "--fixed-step") {
            if (!value(text)) return std::nullopt;
            if (!parseNumber(text, options.fixedStep) || options.fixedStep < kShortestStep ||
                options.fixedStep > kLongestStep) {
                error = "--fixed-step needs seconds from 0.0001 to 1, not " + quotedInput(text);
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!fileName(options.screenshot)) return std::nullopt;
        } else if (arg == "--script") {
            if (!fileName(options.script)) return std::nullopt;
        } else if (arg == "--size") {
            if (!value(text)) return std::nullopt;
            if (!parseSize(text, options.width, options.height)) {
                error = "--size needs WIDTHxHEIGHT (64 to 8192 each), not " + quotedInput(text);
                return std::nullopt;
            }
        } else if (arg == "--quick-start") {
            if (!value(options.quickStart)) return std::nullopt;
            if (options.quickStart != "one-player" && options.quickStart != "two-player") {
                error = "--quick-start needs one-player or two-player, not " +
                        quotedInput(options.quickStart);
                return std::nullopt;
            }
        } else if (arg == "--watch") {
            if (!fileName(options.watch)) return std::nullopt;
        } else if (arg == "--watch-game") {
            if (!value(text)) return std::nullopt;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, options.watchGame);
            if (ec != std::errc() || ptr != end || options.watchGame < 1) {
                error = "--watch-game needs a game number from 1, not " + quotedInput(text);
                return std::nullopt;
            }
        } else if (arg == "--names") {
            if (i + 2 >= args.size()) {
                error = "--names needs two names";
                return std::nullopt;
            }
            options.names = {args[i + 1], args[i + 2]};
            i += 2;
        } else if (arg.rfind('-', 0) == 0) {  // an address never starts with a dash
            error = "unknown option " + quotedInput(arg);
            return std::nullopt;
        } else if (options.launchAddress.empty()) {
            options.launchAddress = arg;
        } else {
            error = "unexpected argument " + quotedInput(arg);
            return std::nullopt;
        }
    }
    if (!options.watch.empty() && (options.board2d || !options.quickStart.empty())) {
        error = "--watch plays a game on the table; leave out --board2d and --quick-start";
        return std::nullopt;
    }
    if (options.board2d && !options.quickStart.empty()) {
        error = "--quick-start starts a match on the table; leave out --board2d";
        return std::nullopt;
    }
    if (options.headless && !options.screenshot.empty()) {
        error = "--screenshot needs a window; leave out --headless";
        return std::nullopt;
    }
    return options;
}

}  // namespace varnel::app
