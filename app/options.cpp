/*
 * Turns the program's arguments into an Options value, or into one message saying what is wrong.
 * parseOptions walks the list once with an ArgumentReader and looks up each argument first among
 * the configuration's flags, then in the handlers() table; what is left is an unknown option or
 * the launch address. A handler pulls its own values from the same reader, so the reader's
 * position is the state they share. The first mistake ends the parse, and the half-filled options
 * are dropped with it. Options that exclude each other are compared only after the last argument,
 * so their order on the command line doesn't matter.
 */
#include "app/options.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "common/quote.hpp"

namespace varnel::app {
namespace {

using common::quotedInput;

// The shortest and longest game step a frame may take: below a tenth of a millisecond a
// script's waits would take practically for ever.
constexpr double kShortestStep = 1e-4;
constexpr double kLongestStep = 1.0;

// The whole text must be the number: "0.5s" stops at the "s" and is refused, as are an empty text
// and a leading space or plus. The isfinite test is needed because from_chars also reads "inf" and
// "nan". `value` may already be changed when this returns false.
bool parseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Splits at the first "x": "1280x720" gives 1280 from the four characters before it and 720 from
// the rest. Both halves must be used up entirely, so "1280x720x2" fails at the second "x" and
// "x720" fails on its empty width.
bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    const char* begin = text.data();
    auto [p1, e1] = std::from_chars(begin, begin + x, width);
    auto [p2, e2] = std::from_chars(begin + x + 1, begin + text.size(), height);
    return e1 == std::errc() && e2 == std::errc() && p1 == begin + x && p2 == begin + text.size() &&
           width >= 64 && height >= 64 && width <= 8192 && height <= 8192;
}

// The command line, read one argument after another; a mistake goes to `error`.
class ArgumentReader {
  public:
    // Keeps references to both arguments, so the list and the error text must outlive the reader.
    ArgumentReader(const std::vector<std::string>& args, std::string& error)
        : args_(args), error_(error) {}

    bool done() const { return next_ >= args_.size(); }
    // The next argument, which becomes the option that values are read for.
    const std::string& take() {
        // The name is copied so that a later message can still say which option lacked its value
        // after next_ has moved on. Call this only while done() is false, since the index isn't
        // checked here.
        option_ = args_[next_];
        return args_[next_++];
    }
    // The option's value: the argument after it; false when there is none.
    bool value(std::string& out) {
        // The next argument is taken whatever it looks like: in "--script --gles" the file name is
        // "--gles" and no flag is set.
        if (done()) return fail(option_ + " needs a value");
        out = args_[next_++];
        return true;
    }
    // A file name as the value; an empty one would read as "no file given".
    bool fileName(std::string& out) {
        if (!value(out)) return false;
        return !out.empty() || fail(option_ + " needs a file name, not an empty text");
    }
    // Sets the mistake; always false.
    bool fail(std::string mistake) {
        // The fixed false result lets a reader write `check || fail(...)`, which sets the message
        // only when the check fails.
        error_ = std::move(mistake);
        return false;
    }

  private:
    const std::vector<std::string>& args_;
    std::string& error_;
    // Index of the first argument not yet read; take() and value() both move it forward.
    std::size_t next_ = 0;
    std::string option_;
};

// Reads one option (after its name) into the options; false with the mistake.
using Handler = bool (*)(ArgumentReader&, Options&);

bool setsTrue(bool& flag) {
    flag = true;
    return true;
}

// Zero is refused here, which keeps it free to mean "no step given" in Options.
bool readStep(ArgumentReader& in, Options& o) {
    std::string text;
    if (!in.value(text)) return false;
    return (parseNumber(text, o.fixedStep) && o.fixedStep >= kShortestStep &&
            o.fixedStep <= kLongestStep) ||
           in.fail("--fixed-step needs seconds from 0.0001 to 1, not " + quotedInput(text));
}

bool readSize(ArgumentReader& in, Options& o) {
    std::string text;
    if (!in.value(text)) return false;
    return parseSize(text, o.width, o.height) ||
           in.fail("--size needs WIDTHxHEIGHT (64 to 8192 each), not " + quotedInput(text));
}

bool readQuickStart(ArgumentReader& in, Options& o) {
    if (!in.value(o.quickStart)) return false;
    return o.quickStart == "one-player" || o.quickStart == "two-player" ||
           in.fail("--quick-start needs one-player or two-player, not " +
                   quotedInput(o.quickStart));
}

// "2.5" is refused because reading stops at the dot, and a number too large for an int comes back
// as an error code rather than wrapped.
bool readWatchGame(ArgumentReader& in, Options& o) {
    std::string text;
    if (!in.value(text)) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, o.watchGame);
    return (ec == std::errc() && ptr == end && o.watchGame >= 1) ||
           in.fail("--watch-game needs a game number from 1, not " + quotedInput(text));
}

// Replaces the general "needs a value" message, so that one missing name and two missing names
// read the same.
bool readNames(ArgumentReader& in, Options& o) {
    std::string first, second;
    if (!in.value(first) || !in.value(second)) return in.fail("--names needs two names");
    o.names = {first, second};
    return true;
}

// Every option of the program's own (the configuration's are in configSettings()).
const std::map<std::string, Handler, std::less<>>& handlers() {
    // Built on the first call and shared afterwards. The lambdas capture nothing, which is what
    // lets them convert to the plain function pointer Handler.
    static const std::map<std::string, Handler, std::less<>> table{
        {"--help", [](ArgumentReader&, Options& o) { return setsTrue(o.help); }},
        {"-h", [](ArgumentReader&, Options& o) { return setsTrue(o.help); }},
        {"--version", [](ArgumentReader&, Options& o) { return setsTrue(o.version); }},
        {"--headless", [](ArgumentReader&, Options& o) { return setsTrue(o.headless); }},
        {"--board2d", [](ArgumentReader&, Options& o) { return setsTrue(o.board2d); }},
        {"--gles", [](ArgumentReader&, Options& o) { return setsTrue(o.preferEs); }},
        {"--fixed-step", readStep},
        {"--screenshot", [](ArgumentReader& in, Options& o) { return in.fileName(o.screenshot); }},
        {"--script", [](ArgumentReader& in, Options& o) { return in.fileName(o.script); }},
        {"--size", readSize},
        {"--quick-start", readQuickStart},
        {"--watch", [](ArgumentReader& in, Options& o) { return in.fileName(o.watch); }},
        {"--watch-game", readWatchGame},
        {"--names", readNames},
    };
    return table;
}

// What is wrong with options that cannot go together; empty when they can.
std::string combinationMistake(const Options& o) {
    // An empty string stands for "not given" in these tests, which is why fileName() turns empty
    // names away.
    if (!o.watch.empty() && (o.board2d || !o.quickStart.empty()))
        return "--watch plays a game on the table; leave out --board2d and --quick-start";
    if (o.board2d && !o.quickStart.empty())
        return "--quick-start starts a match on the table; leave out --board2d";
    if (o.headless && !o.screenshot.empty())
        return "--screenshot needs a window; leave out --headless";
    return "";
}

}  // namespace

// The option list is written by hand, apart from the configuration part, so an option added to
// handlers() needs its line here too.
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
    ArgumentReader in(args, error);
    while (!in.done()) {
        // Refers into `args`, not into the reader, so it stays valid while values are read after
        // it.
        const std::string& arg = in.take();
        const auto& settings = configSettings();
        const auto setting = std::find_if(settings.begin(), settings.end(),
                                          [&arg](const ConfigSetting& s) { return arg == s.flag; });
        const auto handler = handlers().find(arg);
        std::string text;
        if (setting != settings.end()) {
            if (!in.value(text) || !applySetting(options.config, *setting, text, error))
                return std::nullopt;
        } else if (handler != handlers().end()) {
            if (!handler->second(in, options)) return std::nullopt;
        } else if (arg.rfind('-', 0) == 0) {  // an address never starts with a dash
            // Only the first character is tested, so a lone "-" counts as an unknown option as
            // well.
            error = "unknown option " + quotedInput(arg);
            return std::nullopt;
        } else if (options.launchAddress.empty()) {
            // One address is accepted; a second non-empty one reaches the branch below.
            options.launchAddress = arg;
        } else {
            error = "unexpected argument " + quotedInput(arg);
            return std::nullopt;
        }
    }
    // Assigned on success too, so a successful parse leaves `error` empty whatever it held before.
    error = combinationMistake(options);
    if (!error.empty()) return std::nullopt;
    return options;
}

}  // namespace varnel::app
