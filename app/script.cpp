/*
 * Turns a text script into a list of commands and plays it against a scene, a few commands per
 * frame. loadScript reads the file and hands its text to parseScript, which checks each line in
 * full, so a mistake is reported before anything runs. ScriptPlayer then owns the commands; the
 * frame loop calls advance once per frame until it returns something other than Running. Waits,
 * sleeps and pending checks are kept as state between those calls. The first failure goes through
 * fail, which stores a message that makes later calls return the same status.
 */
#include "app/script.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "common/quote.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/collider.hpp"
#include "platform/core/headless_runner.hpp"
#include "platform/core/ui.hpp"

namespace varnel::app {
namespace {

// Shared by the parser and the player: keysMistake refuses names that are not in this map, and run
// relies on that when it looks them up with at(), which throws on an unknown name.
const std::map<std::string, platform::Key>& keyNames() {
    using platform::Key;
    static const std::map<std::string, Key> names{{"Escape", Key::Escape},
                                                  {"Enter", Key::Enter},
                                                  {"Backspace", Key::Backspace},
                                                  {"LeftControl", Key::LeftControl},
                                                  {"RightControl", Key::RightControl},
                                                  {"A", Key::A},
                                                  {"C", Key::C},
                                                  {"V", Key::V}};
    return names;
}

// The carriage return is stripped too, so scripts with Windows line ends parse the same. Text made
// only of blanks gives an empty string.
std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return std::string();
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// Splits "word rest of line" at the first blank.
std::pair<std::string, std::string> firstWord(const std::string& s) {
    // Expects text without leading blanks, which would give an empty first word. Extra blanks
    // between the word and the rest are dropped, but blanks inside the rest are kept, as "type"
    // and "expect ... text" need.
    const auto blank = s.find_first_of(" \t");
    if (blank == std::string::npos) return {s, std::string()};
    return {s.substr(0, blank), trim(s.substr(blank + 1))};
}

// A count of seconds or frames: finite, not negative, at most a million.
bool parseAmount(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so the end must be reached: "5s" is
    // refused. It also reads "inf" and "nan", which isfinite turns away.
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value) && value >= 0 &&
           value <= 1e6;
}

// FEN's piece-placement field: eight ranks of eight squares, "/" between them.
bool isPlacement(const std::string& text) {
    // Ranks are counted by their separators, starting at one. For example "4p3" adds 4 + 1 + 3 = 8
    // files; seven slashes then make eight ranks, and the last rank, which no slash closes, is
    // checked at the end.
    int ranks = 1, files = 0;
    for (char c : text) {
        if (c == '/') {
            if (files != 8) return false;
            ++ranks;
            files = 0;
        } else if (c >= '1' && c <= '8') {
            files += c - '0';
        } else if (std::string_view("pnbrqkPNBRQK").find(c) != std::string_view::npos) {
            ++files;
        } else {
            return false;
        }
        if (files > 8) return false;
    }
    return ranks == 8 && files == 8;
}

// Parses what follows "expect": NAME active|inactive, NAME text TEXT or board PLACEMENT, then
// optionally "within SECONDS". Returns the mistake, or an empty text.
std::string parseCheck(std::string body, ScriptCommand& c) {
    // The last " within " is taken, and only if an amount follows it, so the words may also occur
    // in the expected text. "Hint text stay within reach" keeps its whole text, while "Hint text
    // stay within reach within 5" expects "stay within reach" for up to 5 seconds. A text that
    // itself ends in "within 5" needs a further "within SECONDS" after it.
    const auto within = body.rfind(" within ");
    if (within != std::string::npos && parseAmount(trim(body.substr(within + 8)), c.number)) {
        body = trim(body.substr(0, within));
    }
    auto [name, what] = firstWord(body);
    c.argument = name;
    // "board" is reserved here, so an object of exactly that name can't be the subject of the
    // other checks.
    if (name == "board") {
        c.check = CheckKind::Board;
        c.rest = what;
        return isPlacement(what) ? "" : "expect board needs a piece placement (FEN's first field)";
    }
    auto [state, text] = firstWord(what);
    if (!name.empty() && state == "active" && text.empty()) {
        c.check = CheckKind::Active;
    } else if (!name.empty() && state == "inactive" && text.empty()) {
        c.check = CheckKind::Inactive;
    } else if (!name.empty() && state == "text") {
        c.check = CheckKind::Text;
        c.rest = text;
    } else {
        return "expect needs NAME active, NAME inactive, NAME text TEXT or board PLACEMENT, "
               "optionally followed by within SECONDS";
    }
    return "";
}

// Any object named `name` below `o`, shown or not.
platform::SceneObject* findAny(platform::SceneObject& o, std::string_view name) {
    // Depth first, the object itself before its children; with duplicate names the first one met
    // wins.
    if (o.name() == name) return &o;
    for (platform::SceneObject* c : o.children())
        if (platform::SceneObject* found = findAny(*c, name)) return found;
    return nullptr;
}

// The text an object shows: its own field's or text's, else the first below it.
const std::string* textOf(const platform::SceneObject& o) {
    // A field comes before a plain text, so what was typed wins over any label on or below the
    // same object. The result points at the component's own string, so it should be used before
    // the scene changes.
    if (const auto* field = o.getComponent<platform::InputField>()) return &field->text();
    if (const auto* text = o.getComponent<platform::Text>()) return &text->text();
    for (const platform::SceneObject* c : o.children())
        if (const std::string* found = textOf(*c)) return found;
    return nullptr;
}

// What is wrong with the amount of a wait, frames or sleep line (`more` follows the number);
// empty when it is fine.
std::string amountMistake(ScriptCommand& c, const std::string& more) {
    const bool frames = c.verb == "frames";
    // "wait 0.5" passes and "frames 2.5" does not. The number is stored in the command as a side
    // effect, ready for run.
    if (parseAmount(c.argument, c.number) && more.empty() &&
        (!frames || c.number == std::floor(c.number)))
        return "";
    return c.verb + " needs one " + (frames ? "whole number of frames" : "number of seconds");
}

// What is wrong with the key names of a key line; empty when they are all known.
std::string keysMistake(const std::string& names) {
    std::istringstream words(names);
    std::string name;
    bool known = !names.empty();
    while (words >> name) known = known && keyNames().count(name) != 0;
    return known ? ""
                 : "key needs one or more of Escape, Enter, Backspace, LeftControl, "
                   "RightControl, C, V";
}

// Parses one line (neither blank nor a comment) into `c`; returns the mistake, or an empty text.
std::string parseLine(const std::string& line, ScriptCommand& c) {
    auto [verb, rest] = firstWord(line);
    auto [argument, more] = firstWord(rest);
    c.verb = verb;
    c.argument = argument;
    c.rest = more;
    c.source = line;
    // These four fields are filled for each verb; the branches below check them and, for expect
    // and log, overwrite some. What run later assumes about argument and rest is established here,
    // so a new verb needs a branch in both places.
    if (verb == "wait" || verb == "frames" || verb == "sleep") return amountMistake(c, more);
    if (verb == "expect") return parseCheck(rest, c);
    if (verb == "touch" || verb == "click" || verb == "screenshot")
        return argument.empty() || !more.empty() ? verb + " needs exactly one name" : "";
    if (verb == "drag") {
        const bool two =
            !argument.empty() && !more.empty() && more.find_first_of(" \t") == std::string::npos;
        return two ? "" : "drag needs two square names";
    }
    if (verb == "type")
        return argument.empty() || more.empty() ? "type needs a field name and a text" : "";
    if (verb == "key") return keysMistake(rest);
    if (verb == "log") {
        // The message is kept whole instead of being split after its first word.
        c.argument = rest;
        c.rest.clear();
        return "";
    }
    if (verb == "quit") return rest.empty() ? "" : "quit takes nothing after it";
    return "unknown command " + common::quotedInput(verb);
}

}  // namespace

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string& error) {
    std::vector<ScriptCommand> commands;
    std::istringstream lines(text);
    int number = 0;
    for (std::string raw; std::getline(lines, raw);) {
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // the line in the file.
        ++number;
        const std::string line = trim(raw);
        // The line is already trimmed, so an indented "#" starts a comment too. A "#" further
        // along belongs to the command.
        if (line.empty() || line[0] == '#') continue;
        ScriptCommand c;
        c.line = number;
        if (const std::string mistake = parseLine(line, c); !mistake.empty()) {
            error = "line " + std::to_string(number) + ": " + mistake;
            return std::nullopt;
        }
        commands.push_back(std::move(c));
    }
    // A text with no commands gives an empty list, not an error; loadScript is the one that
    // refuses it.
    return commands;
}

std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path, std::string& error) {
    const std::string shown = common::quotedInput(path);
    std::string reason;
    const std::optional<std::string> text = platform::readFile(path, reason, kScriptLimit);
    if (!text) {
        error = "cannot read script " + shown + ": " + reason;
        return std::nullopt;
    }
    auto commands = parseScript(*text, reason);
    if (!commands) {
        error = "script " + shown + ", " + reason;
    } else if (commands->empty()) {
        error = "script " + shown + " has no commands";  // a typo'd file, not a script to run
        commands.reset();
    }
    return commands;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, platform::Scene& scene,
                           ScriptHooks hooks)
    : commands_(std::move(commands)), scene_(scene), hooks_(std::move(hooks)) {}

ScriptPlayer::TimePoint ScriptPlayer::now() const {
    // A clock given in the hooks replaces the steady clock for sleeps and check deadlines alike.
    return hooks_.now ? hooks_.now() : std::chrono::steady_clock::now();
}

ScriptPlayer::TimePoint ScriptPlayer::after(double seconds) const {
    // The parser's limit of a million seconds keeps this far from overflow: in nanoseconds it is
    // 1e15, against about 9.2e18 for a 64-bit count.
    return now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(seconds));
}

ScriptPlayer::Status ScriptPlayer::advance(double frameSeconds) {
    if (!error_.empty()) return checkFailed_ ? Status::CheckFailed : Status::Failed;
    // Keys of a chord are released before anything below can return, so they stay down for one
    // frame's turn only.
    for (const platform::Key key : chord_) scene_.input().key(key, false);
    chord_.clear();
    // A sleep follows now(), whereas a wait adds up the frameSeconds passed in. Once the sleep is
    // over, the next command runs in this same call.
    if (sleeping_) {
        if (now() < until_) return Status::Running;
        sleeping_ = false;
    }
    if (checking_ != nullptr) {
        if (!retryCheck()) return Status::CheckFailed;
        // Still set means the check does not hold yet but has time left. If it was cleared, the
        // check held and the script goes on in this frame.
        if (checking_ != nullptr) return Status::Running;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return Status::Running;
    }
    if (waitSeconds_ > 0) {
        // The frame that uses up the wait still returns. "wait 0.5" at 0.2 seconds a frame goes
        // 0.3, 0.1, -0.1 over three frames, and the next command runs in the fourth. The overshoot
        // is not carried into a later wait.
        waitSeconds_ -= frameSeconds;
        return Status::Running;
    }
    while (next_ < commands_.size() && !quit_) {
        const ScriptCommand& command = commands_[next_++];
        if (!run(command)) return checkFailed_ ? Status::CheckFailed : Status::Failed;
        // Commands that act on the scene end this frame's turn, so their effect shows first;
        // a check that holds at once does not.
        if (command.verb != "log" && (command.verb != "expect" || checking_ != nullptr)) {
            return Status::Running;
        }
    }
    return Status::Finished;
}

bool ScriptPlayer::holds(const ScriptCommand& command, std::string& why) const {
    const std::string& name = command.argument;
    if (command.check == CheckKind::Board) {
        if (!hooks_.boardPlacement) {
            why = "there is no match board";
            return false;
        }
        const std::string placement = hooks_.boardPlacement();
        why = "the board is " + placement;
        return placement == command.rest;
    }
    // find is tried first so that a shown object wins over a hidden one of the same name. The
    // search from the roots then tells a hidden object from one that does not exist, which fails
    // even an "inactive" check.
    platform::SceneObject* shown = scene_.find(name);
    platform::SceneObject* any = shown;
    for (std::size_t i = 0; any == nullptr && i < scene_.roots().size(); ++i)
        any = findAny(*scene_.roots()[i], name);
    if (any == nullptr) {
        why = "there is no object named " + common::quotedInput(name);
        return false;
    }
    switch (command.check) {
        case CheckKind::Active:
            why = "it is inactive";
            return shown != nullptr;
        case CheckKind::Inactive:
            why = "it is active";
            return shown == nullptr;
        default: {
            // Hidden objects can be checked for their text as well, since the search result is
            // used whether shown or not.
            const std::string* text = textOf(*any);
            if (text == nullptr) {
                why = "it has no text";
                return false;
            }
            why = "its text is " + common::quotedInput(*text);
            return *text == command.rest;
        }
    }
}

bool ScriptPlayer::retryCheck() {
    std::string why;
    if (holds(*checking_, why)) {
        checking_ = nullptr;
        return true;
    }
    // True here means "not failed yet", with checking_ left set; callers must look at checking_ to
    // tell this from a check that held. With an amount of 0 the deadline has already come, so the
    // first miss fails.
    if (now() < until_) return true;
    const ScriptCommand& command = *checking_;
    checking_ = nullptr;
    // Set before fail so that advance reports CheckFailed, now and on later calls, rather than
    // Failed.
    checkFailed_ = true;
    return fail(command, "check " + common::quotedInput(command.source) + " failed: " + why);
}

bool ScriptPlayer::fail(const ScriptCommand& command, const std::string& message) {
    error_ = "line " + std::to_string(command.line) + ": " + message;
    // Returns false so that callers can store the message and give up in one statement.
    return false;
}

bool ScriptPlayer::pressAt(const std::string& name, bool needsCollider,
                           const ScriptCommand& command) {
    platform::Vec2 point{0.0f};
    if (!locate(name, needsCollider, command, point)) return false;
    scene_.input().pointerDown(point);
    scene_.input().pointerUp(point);
    return true;
}

bool ScriptPlayer::dragBetween(const ScriptCommand& command) {
    platform::Vec2 from{0.0f}, to{0.0f};
    // Both ends are located before the pointer goes down, so an unknown second square can't leave
    // the pointer pressed.
    if (!locate(command.argument, true, command, from) || !locate(command.rest, true, command, to))
        return false;
    scene_.input().pointerDown(from);
    scene_.input().pointerMove(to);
    scene_.input().pointerUp(to);
    return true;
}

bool ScriptPlayer::locate(const std::string& name, bool needsCollider, const ScriptCommand& command,
                          platform::Vec2& point) {
    platform::SceneObject* object = scene_.find(name);
    if (object == nullptr)
        return fail(command, "no active object named " + common::quotedInput(name));
    if (needsCollider && object->getComponent<platform::Collider>() == nullptr) {
        return fail(command, common::quotedInput(name) + " is not a square (it has no collider)");
    }
    // A touch needs a collider and a click needs a UiRect, so using the wrong verb for an object
    // is reported rather than sent as a press.
    if (!needsCollider && object->getComponent<platform::UiRect>() == nullptr) {
        return fail(command, common::quotedInput(name) + " is not a control");
    }
    // The runner only computes where the object is on screen; the frame loop stays ours.
    platform::HeadlessRunner locator(scene_, 0.0, scene_.screenSize());
    if (!locator.screenPointOf(name, point))
        return fail(command, common::quotedInput(name) + " is not on screen");
    return true;
}

bool ScriptPlayer::run(const ScriptCommand& command) {
    const std::string& verb = command.verb;
    if (verb == "wait") {
        waitSeconds_ = command.number;
    } else if (verb == "frames") {
        // The cast loses nothing: the parser took only whole numbers up to a million. Even "frames
        // 0" ends the current frame's turn.
        waitFrames_ = static_cast<long>(command.number);
    } else if (verb == "drag") {
        return dragBetween(command);
    } else if (verb == "touch") {
        return pressAt(command.argument, true, command);
    } else if (verb == "click") {
        return pressAt(command.argument, false, command);
    } else if (verb == "type") {
        // The text goes to the scene's input and names no field, so the press on the field has to
        // come first.
        if (!pressAt(command.argument, false, command)) return false;
        scene_.input().text(command.rest);
    } else if (verb == "key") {
        if (command.rest.empty()) {
            const platform::Key key = keyNames().at(command.argument);
            scene_.input().key(key, true);
            scene_.input().key(key, false);
        } else {  // a chord: all go down in this frame, and up before the next
            std::istringstream names(command.argument + " " + command.rest);
            for (std::string name; names >> name;) {
                chord_.push_back(keyNames().at(name));
                scene_.input().key(chord_.back(), true);
            }
        }
    } else if (verb == "sleep") {
        sleeping_ = true;
        until_ = after(command.number);
    } else if (verb == "expect") {
        // Points into commands_, so that list must not change while a check is pending. The first
        // try is made at once, and advance repeats it each frame until it holds or the deadline
        // passes.
        checking_ = &command;
        until_ = after(command.number);
        return retryCheck();
    } else if (verb == "screenshot") {
        if (!hooks_.screenshot || !hooks_.screenshot(command.argument))
            return fail(command,
                        "cannot save a screenshot to " + common::quotedInput(command.argument));
    } else if (verb == "log") {
        scene_.log().write(command.argument);
    } else if (verb == "quit") {
        // Ends this turn as Running; the next advance skips the remaining commands and returns
        // Finished.
        quit_ = true;
    }
    return true;
}

}  // namespace varnel::app
