// The script language of `varnel --script`: one command per line, run between frames.
//
//   wait SECONDS      let game time pass        frames N        let N frames pass
//   touch SQUARE      touch a square (e2)       click NAME      press a control by name
//   type NAME TEXT    click a field, type TEXT  key NAME       press a key (Enter, Escape, ...)
//   key NAME NAME...  press keys together, held for one frame (key LeftControl C copies)
//   screenshot FILE   save the next frame       log TEXT        write a line to the log
//   sleep SECONDS     let real time pass        quit            stop with success
//   drag FROM TO      press on one square, move to the other with the button held, let go
//
// Checks stop the run with a line naming them when they do not hold:
//
//   expect NAME active         an object of that name is shown (active in the hierarchy)
//   expect NAME inactive       objects of that name exist and none is shown
//   expect NAME text TEXT      the object's text (its own, else the first below it) is TEXT
//   expect board PLACEMENT     the rules board (the match's, or the flat board's) has this
//                              piece placement (FEN's first field)
//
// A check may end in `within SECONDS`: it is tried again every frame until it holds or that
// much real time has passed. Empty lines and lines starting with '#' are skipped.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/scene.hpp"

namespace varnel::app {

// What an `expect` line checks.
enum class CheckKind { Active, Inactive, Text, Board };

// One parsed line.
struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::string argument;  // the first word after the verb (or the whole rest for log)
    std::string rest;      // what follows the argument (the text of type and expect ... text)
    double number = 0;     // for wait, frames and sleep; `within` seconds for expect
    CheckKind check = CheckKind::Active;
    std::string source;  // the line as written, for messages
};

// Parses a script. On a mistake returns nothing and sets `error` to "line N: ...".
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string& error);

// The largest script file read: a script is written by hand or by a test, and a parsed line takes
// some forty times its size in memory.
inline constexpr std::uintmax_t kScriptLimit = 1u << 20;

// Reads and parses the script file at `path`. On failure returns nothing and sets `error` to a
// message naming the file: it cannot be read (and the system's reason, or that it is larger
// than kScriptLimit), it has a mistake (and its line), or it holds no commands at all.
std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path, std::string& error);

// What a script reaches beyond the scene.
struct ScriptHooks {
    // Saves the frame about to be drawn to a file (false on failure).
    std::function<bool(const std::string&)> screenshot;
    // The piece placement of the match's rules board; null when there is no match.
    std::function<std::string()> boardPlacement;
    // Real time for sleep and within; a steady clock when null.
    std::function<std::chrono::steady_clock::time_point()> now;
};

// Plays a parsed script against a scene, a few commands per frame.
class ScriptPlayer {
  public:
    enum class Status { Running, Finished, Failed, CheckFailed };
    ScriptPlayer(std::vector<ScriptCommand> commands, platform::Scene& scene, ScriptHooks hooks);

    // Runs the commands due before the next frame of `frameSeconds`. Input commands queue their
    // events for that frame. Finished after quit or the last line.
    Status advance(double frameSeconds);
    // The failure, naming the line, after Status::Failed or CheckFailed.
    const std::string& error() const { return error_; }
    // Whether the script waits for real time (sleep, or a check retried `within`).
    bool waitingForRealTime() const { return sleeping_ || checking_ != nullptr; }

  private:
    using TimePoint = std::chrono::steady_clock::time_point;
    bool run(const ScriptCommand& command);
    // Whether the check holds; `why` says what was found instead.
    bool holds(const ScriptCommand& command, std::string& why) const;
    // Tries the pending check; false once it has failed for good.
    bool retryCheck();
    TimePoint now() const;
    TimePoint after(double seconds) const;
    bool pressAt(const std::string& name, bool needsCollider, const ScriptCommand& command);
    bool dragBetween(const ScriptCommand& command);
    // Where the object's centre is on screen; a failure names the line.
    bool locate(const std::string& name, bool needsCollider, const ScriptCommand& command,
                platform::Vec2& point);
    bool fail(const ScriptCommand& command, const std::string& message);

    std::vector<ScriptCommand> commands_;
    platform::Scene& scene_;
    ScriptHooks hooks_;
    std::size_t next_ = 0;
    double waitSeconds_ = 0;
    long waitFrames_ = 0;
    bool sleeping_ = false;
    TimePoint until_{};                        // end of the sleep or of the check's retries
    const ScriptCommand* checking_ = nullptr;  // the check retried `within` seconds
    bool checkFailed_ = false;
    bool quit_ = false;
    std::vector<platform::Key> chord_;  // keys of a chord, let go before the next frame
    std::string error_;
};

}  // namespace varnel::app
