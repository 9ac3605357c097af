#include "platform/core/signal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(Signal, CallsHandlersInOrderAndRemovesThem) {
    Signal<int> changed;
    std::vector<std::string> calls;
    changed.add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    const auto b = changed.add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    changed.emit(1);
    changed.remove(b);
    changed.remove(999);
    changed.emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2"}));
    EXPECT_EQ(changed.size(), 1u);
}

TEST(Signal, HandlersMayChangeTheListWhileItRuns) {
    Signal<> clicked;
    std::vector<std::string> calls;
    Signal<>::Id self = 0, later = 0;
    // A handler with a large capture (kept outside the function object's small buffer) that
    // adds many handlers and removes itself: the running one must stay intact.
    const std::string label(64, 'x');
    self = clicked.add([&, label] {
        for (int i = 0; i < 20; ++i) clicked.add([&] { calls.push_back("added"); });
        clicked.remove(self);
        clicked.remove(later);
        calls.push_back(label.substr(0, 1));
    });
    later = clicked.add([&] { calls.push_back("removed before its turn"); });
    clicked.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"x"}));
    clicked.emit();
    EXPECT_EQ(calls.size(), 21u);
    clicked.clear();
    clicked.emit();
    EXPECT_EQ(calls.size(), 21u);
}

}  // namespace
}  // namespace platform
