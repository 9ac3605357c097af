#pragma once

#include <functional>
#include <string>

namespace varnel::game {

// The online session and the advert step as the main menu uses them (MyNetworkManager).
class MenuSession {
  public:
    virtual ~MenuSession() = default;
    // Shows an advert if one is ready, then starts the match (go2Menu false) or shows the
    // menu again (true).
    virtual void ShowInterstitial(bool go2Menu) = 0;
    // Starts setting up an online match: a private one through `joinCode` (empty: host one
    // and show its code), or an open one found through the lobby list.
    virtual void StartProcess(bool isPrivate, const std::string& joinCode,
                              bool alreadyReauthenticated) = 0;
    // Makes the online services ready for an attempt (this machine's service may have to be
    // started), then runs `ready` on the main thread; `ready` always runs, also when nothing
    // could be done, so that the attempt reports what fails.
    virtual void PrepareOnline(std::function<void()> ready) = 0;
    // Ends the online attempt under way, if any: its lobby is left and nothing more is reported.
    virtual void EndOnlineAttempt() = 0;
    // The host's and the client's names once the two devices have exchanged them.
    virtual const std::string& Player1NameString() const = 0;
    virtual const std::string& Player2NameString() const = 0;
};

}  // namespace varnel::game
