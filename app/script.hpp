// The script language of `varnel --script`: one command per line, run between frames.
//
//   wait SECONDS      let game time pass        frames N        let N frames pass
//   touch SQUARE      touch a square (e2)       click NAME      press a control by name
//   type NAME TEXT    click a field, type TEXT  key NAME       press a key (Enter, Escape, ...)
//   screenshot FILE   save the next frame       log TEXT        write a line to the log
//   quit              stop with success
//
// Empty lines and lines starting with '#' are skipped.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/scene.hpp"

namespace varnel::app {

// One parsed line.
struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::string argument;  // the first word after the verb (or the whole rest for log)
    std::string rest;      // what follows the argument (the text of type)
    double number = 0;     // for wait and frames
};

// Parses a script. On a mistake returns nothing and sets `error` to "line N: ...".
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string& error);

// Plays a parsed script against a scene, a few commands per frame.
class ScriptPlayer {
  public:
    enum class Status { Running, Finished, Failed };
    // `screenshot` saves the frame about to be drawn to a file (false on failure).
    ScriptPlayer(std::vector<ScriptCommand> commands, platform::Scene& scene,
                 std::function<bool(const std::string&)> screenshot);

    // Runs the commands due before the next frame of `frameSeconds`. Input commands queue their
    // events for that frame. Finished after quit or the last line.
    Status advance(double frameSeconds);
    // The failure, naming the line, after Status::Failed.
    const std::string& error() const { return error_; }

  private:
    bool run(const ScriptCommand& command);
    bool pressAt(const std::string& name, bool needsCollider, const ScriptCommand& command);
    bool fail(const ScriptCommand& command, const std::string& message);

    std::vector<ScriptCommand> commands_;
    platform::Scene& scene_;
    std::function<bool(const std::string&)> screenshot_;
    std::size_t next_ = 0;
    double waitSeconds_ = 0;
    long waitFrames_ = 0;
    bool quit_ = false;
    std::string error_;
};

}  // namespace varnel::app
