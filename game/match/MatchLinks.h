#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ktBoard;
class ktSimpleMove;

namespace varnel::game {

// The computer opponent as the match controller uses it: a search started on the match's
// own board that calls back on the main thread with the chosen move.
class ComputerPlayer {
  public:
    using Callback = std::function<void(const std::shared_ptr<ktSimpleMove>&)>;
    virtual ~ComputerPlayer() = default;
    // Starts a search for the side on `board`; the board is the search's until the callback
    // runs or StopThreadIfRunning returns.
    virtual void MakeMove(ktBoard& board, bool moveAsWhite, Callback callback) = 0;
    // Stops a running search; its callback is then never called.
    virtual void StopThreadIfRunning() = 0;
    // The root moves of the last search, best first; the caller may remove entries.
    virtual std::vector<std::shared_ptr<ktSimpleMove>>& Moves() = 0;
    // Sets the search depth of every root move (the difficulty).
    virtual void SetSearchDepth(std::uint8_t depth) = 0;
};

// The online session and advert flow as the match controller uses it.
class MatchSession {
  public:
    virtual ~MatchSession() = default;
    // Whether this device hosts the online session.
    virtual bool IsServer() const = 0;
    // Delivers a move text to the other device.
    virtual void SendMove(const std::string& text) = 0;
    // Delivers emoji `emojiIndex` to the other device and shows it in this device's bubble.
    virtual void SendEmoji(int emojiIndex) = 0;
    // Shows an advert if one is ready; afterwards returns to the menu when go2Menu is set.
    virtual void ShowInterstitial(bool go2Menu) = 0;
    // Leaves the lobby and closes the session.
    virtual void OnLobbyLeft() = 0;
};

// The main menu as the match controller uses it.
class MatchMenu {
  public:
    virtual ~MatchMenu() = default;
    // Whether the menu is showing (its scene object is active).
    virtual bool IsShowing() const = 0;
    // The back control while the menu is showing.
    virtual void BackButtonPressed() = 0;
};

}  // namespace varnel::game
