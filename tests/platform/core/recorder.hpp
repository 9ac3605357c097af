// A component that writes each hook it receives into a shared list, for order tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/scene.hpp"

namespace platform::testing {

// The list is borrowed, not owned. It has to outlive the component, because onDestroy still writes
// to it when the object goes away.
class Recorder : public ComponentOf<Recorder> {
  public:
    // Without a list the component stays silent, as note() skips a null pointer.
    Recorder() = default;
    Recorder(std::vector<std::string>* events, std::string tag)
        : events_(events), tag_(std::move(tag)) {}

    void note(const std::string& what) const {
        // Tag and hook are joined by a colon, so the tag "leaf" and the hook "disable" give
        // "leaf:disable", the form the order tests compare against.
        if (events_ != nullptr) events_->push_back(tag_ + ":" + what);
    }

  protected:
    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onAfterUpdate() override { note("after"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onPointerDown(const PointerEvent&) override { note("down"); }
    void onDrag(const PointerEvent&) override { note("drag"); }
    void onPointerUp(const PointerEvent&) override { note("up"); }
    void onPointerClick(const PointerEvent&) override { note("click"); }

  private:
    std::vector<std::string>* events_ = nullptr;
    std::string tag_;
};

}  // namespace platform::testing
