// A list of handlers that an event calls in the order they were added.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

// Event with handlers taking Args. A handler may add or remove handlers (itself included) while
// the event runs: additions are called from the next run on, removals take effect at once.
template <class... Args>
class Signal {
  public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    // Adds a handler; the returned id removes it again.
    Id add(Handler handler) {
        (running_ > 0 ? added_ : handlers_).push_back({++lastId_, std::move(handler)});
        return lastId_;
    }

    // Removes the handler with this id; unknown ids are ignored.
    void remove(Id id) {
        for (Entry& e : handlers_)
            if (e.id == id) e.id = 0;  // dropped after the run, so a running handler stays intact
        std::erase_if(added_, [id](const Entry& e) { return e.id == id; });
        tidy();
    }

    // Removes every handler.
    void clear() {
        for (Entry& e : handlers_) e.id = 0;
        added_.clear();
        tidy();
    }

    // Number of handlers.
    std::size_t size() const {
        std::size_t n = added_.size();
        for (const Entry& e : handlers_) n += e.id != 0 ? 1 : 0;
        return n;
    }

    // Calls the handlers in order.
    void emit(Args... args) {
        ++running_;
        for (std::size_t i = 0; i < handlers_.size(); ++i)
            if (handlers_[i].id != 0) handlers_[i].handler(args...);
        --running_;
        tidy();
    }

  private:
    struct Entry {
        Id id;  // 0: removed
        Handler handler;
    };
    void tidy() {
        if (running_ > 0) return;
        std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
        for (Entry& e : added_) handlers_.push_back(std::move(e));
        added_.clear();
    }
    std::vector<Entry> handlers_;
    std::vector<Entry> added_;
    Id lastId_ = 0;
    int running_ = 0;
};

}  // namespace platform
