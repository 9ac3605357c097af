#include "app/script.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/core/collider.hpp"
#include "platform/core/headless_runner.hpp"
#include "platform/core/ui.hpp"

namespace varnel::app {
namespace {

const std::map<std::string, platform::Key>& keyNames() {
    using platform::Key;
    static const std::map<std::string, Key> names{{"Escape", Key::Escape},
                                                  {"Enter", Key::Enter},
                                                  {"Backspace", Key::Backspace},
                                                  {"LeftControl", Key::LeftControl},
                                                  {"RightControl", Key::RightControl},
                                                  {"C", Key::C},
                                                  {"V", Key::V}};
    return names;
}

std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return std::string();
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// Splits "word rest of line" at the first blank.
std::pair<std::string, std::string> firstWord(const std::string& s) {
    const auto blank = s.find_first_of(" \t");
    if (blank == std::string::npos) return {s, std::string()};
    return {s.substr(0, blank), trim(s.substr(blank + 1))};
}

}  // namespace

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string& error) {
    std::vector<ScriptCommand> commands;
    std::istringstream lines(text);
    int number = 0;
    for (std::string raw; std::getline(lines, raw);) {
        ++number;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        ScriptCommand c;
        c.line = number;
        auto [verb, rest] = firstWord(line);
        c.verb = verb;
        auto [argument, more] = firstWord(rest);
        c.argument = argument;
        c.rest = more;
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (verb == "wait" || verb == "frames") {
            const char* end = argument.data() + argument.size();
            auto [ptr, ec] = std::from_chars(argument.data(), end, c.number);
            if (argument.empty() || ec != std::errc() || ptr != end || !std::isfinite(c.number) ||
                c.number < 0 || !more.empty() ||
                (verb == "frames" && c.number != std::floor(c.number)) || c.number > 1e6) {
                return bad(verb + " needs one " +
                           (verb == "wait" ? "number of seconds" : "whole number of frames"));
            }
        } else if (verb == "touch" || verb == "click" || verb == "screenshot") {
            if (argument.empty() || !more.empty()) return bad(verb + " needs exactly one name");
        } else if (verb == "type") {
            if (argument.empty() || more.empty()) return bad("type needs a field name and a text");
        } else if (verb == "key") {
            if (keyNames().count(argument) == 0 || !more.empty()) {
                return bad(
                    "key needs one of Escape, Enter, Backspace, LeftControl, RightControl, C, V");
            }
        } else if (verb == "log") {
            c.argument = rest;
            c.rest.clear();
        } else if (verb == "quit") {
            if (!rest.empty()) return bad("quit takes nothing after it");
        } else {
            return bad("unknown command \"" + verb + "\"");
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, platform::Scene& scene,
                           std::function<bool(const std::string&)> screenshot)
    : commands_(std::move(commands)), scene_(scene), screenshot_(std::move(screenshot)) {}

ScriptPlayer::Status ScriptPlayer::advance(double frameSeconds) {
    if (!error_.empty()) return Status::Failed;
    if (waitFrames_ > 0) {
        --waitFrames_;
        return Status::Running;
    }
    if (waitSeconds_ > 0) {
        waitSeconds_ -= frameSeconds;
        return Status::Running;
    }
    while (next_ < commands_.size() && !quit_) {
        const ScriptCommand& command = commands_[next_++];
        if (!run(command)) return Status::Failed;
        // Commands that act on the scene end this frame's turn, so their effect shows first.
        if (command.verb != "log") return Status::Running;
    }
    return Status::Finished;
}

bool ScriptPlayer::fail(const ScriptCommand& command, const std::string& message) {
    error_ = "line " + std::to_string(command.line) + ": " + message;
    return false;
}

bool ScriptPlayer::pressAt(const std::string& name, bool needsCollider,
                           const ScriptCommand& command) {
    platform::SceneObject* object = scene_.find(name);
    if (object == nullptr) return fail(command, "no active object named \"" + name + "\"");
    if (needsCollider && object->getComponent<platform::Collider>() == nullptr) {
        return fail(command, "\"" + name + "\" is not a square (it has no collider)");
    }
    if (!needsCollider && object->getComponent<platform::UiRect>() == nullptr) {
        return fail(command, "\"" + name + "\" is not a control");
    }
    // The runner only computes where the object is on screen; the frame loop stays ours.
    platform::HeadlessRunner locator(scene_, 0.0, scene_.screenSize());
    platform::Vec2 point{0.0f};
    if (!locator.screenPointOf(name, point))
        return fail(command, "\"" + name + "\" is not on screen");
    scene_.input().pointerDown(point);
    scene_.input().pointerUp(point);
    return true;
}

bool ScriptPlayer::run(const ScriptCommand& command) {
    const std::string& verb = command.verb;
    if (verb == "wait") {
        waitSeconds_ = command.number;
    } else if (verb == "frames") {
        waitFrames_ = static_cast<long>(command.number);
    } else if (verb == "touch") {
        return pressAt(command.argument, true, command);
    } else if (verb == "click") {
        return pressAt(command.argument, false, command);
    } else if (verb == "type") {
        if (!pressAt(command.argument, false, command)) return false;
        scene_.input().text(command.rest);
    } else if (verb == "key") {
        const platform::Key key = keyNames().at(command.argument);
        scene_.input().key(key, true);
        scene_.input().key(key, false);
    } else if (verb == "screenshot") {
        if (!screenshot_(command.argument))
            return fail(command, "cannot save a screenshot to " + command.argument);
    } else if (verb == "log") {
        scene_.log().write(command.argument);
    } else if (verb == "quit") {
        quit_ = true;
    }
    return true;
}

}  // namespace varnel::app
