// The interstitial advertising service as game code uses it: initialise, name the test devices,
// load one full-screen advert for a unit identifier, ask whether it can be shown, show it, hear
// that it opened or closed, destroy it. Every callback and event arrives on the main thread and
// never inside the call that caused it (a source working on other threads posts to the scene's
// work queue). The backend installs its source on the scene (Scene::setAdverts); without one the
// scene answers with NoAdverts, which never has an advert to show.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/signal.hpp"

namespace platform {

class WorkQueue;

// One loaded advert, shared by its source and whoever loaded it.
class Interstitial {
  public:
    virtual ~Interstitial() = default;
    // Whether show() can put it on screen now.
    virtual bool canShow() const = 0;
    // Puts it on screen: `opened` follows once it is there, or `showFailed` when it cannot be.
    virtual void show() = 0;
    // Releases it; none of its events fires afterwards.
    virtual void destroy() = 0;

    Signal<> opened;                        // the advert covers the screen
    Signal<> closed;                        // the player closed it
    Signal<const std::string&> showFailed;  // show() did not put it on screen (the reason)
};

// A source of adverts.
class AdvertServices {
  public:
    using Ready = std::function<void()>;
    // The advert, or null with the load error.
    using Loaded = std::function<void(std::shared_ptr<Interstitial>, const std::string& error)>;

    virtual ~AdvertServices() = default;
    // Starts the service; `ready` runs once adverts can be loaded.
    virtual void initialise(Ready ready) = 0;
    // The devices that are served test adverts instead of real ones.
    virtual void setTestDevices(std::vector<std::string> deviceIds) = 0;
    // Loads an interstitial for the advert unit; `done` receives it or the load error.
    virtual void loadInterstitial(const std::string& unitId, Loaded done) = 0;
};

// The source of a program without an advertising service: it initialises, and every load fails.
class NoAdverts : public AdvertServices {
  public:
    // Callbacks go through `queue`, so they come in a later frame like any real source's.
    explicit NoAdverts(WorkQueue& queue) : queue_(queue) {}
    void initialise(Ready ready) override;
    void setTestDevices(std::vector<std::string>) override {}
    void loadInterstitial(const std::string& unitId, Loaded done) override;

  private:
    WorkQueue& queue_;
};

// An advert of ScriptedAdverts: a test opens, closes or fails it by hand.
class ScriptedInterstitial : public Interstitial {
  public:
    explicit ScriptedInterstitial(bool showable) : showable_(showable) {}
    bool canShow() const override { return showable_ && !destroyed_; }
    void show() override { showRequested = !destroyed_; }
    void destroy() override;

    // What the player or the service would do, raising the event unless it was destroyed.
    void open();
    void close();
    void failShow(const std::string& reason);

    bool showRequested = false;  // show() was called
    bool destroyed() const { return destroyed_; }

  private:
    bool showable_;
    bool destroyed_ = false;
};

// A source for tests: initialisation and loads wait until the test finishes them.
class ScriptedAdverts : public AdvertServices {
  public:
    void initialise(Ready ready) override { pendingReady_.push_back(std::move(ready)); }
    void setTestDevices(std::vector<std::string> deviceIds) override { testDevices = deviceIds; }
    void loadInterstitial(const std::string& unitId, Loaded done) override;

    // Completes the initialisation; false when none is pending.
    bool finishInitialise();
    // Completes the oldest pending load with an advert that can (or cannot) be shown; null when
    // no load is pending.
    std::shared_ptr<ScriptedInterstitial> finishLoad(bool showable = true);
    // Fails the oldest pending load; false when none is pending.
    bool failLoad(const std::string& error = "no fill");
    // Loads asked for and not yet finished.
    std::size_t pendingLoads() const { return pendingLoads_.size(); }

    std::vector<std::string> testDevices;  // as last set
    std::vector<std::string> unitIds;      // of every load asked for, in order

  private:
    std::deque<Ready> pendingReady_;
    std::deque<Loaded> pendingLoads_;
};

}  // namespace platform
