// A list of handlers that an event calls in the order they were added.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

// Event with handlers taking Args. Handlers added while the event runs are called from its next run.
template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint64_t;

  // Adds a handler; the returned id removes it again.
  Id add(Handler handler) {
    handlers_.push_back({++lastId_, std::move(handler)});
    return lastId_;
  }

  // Removes the handler with this id; unknown ids are ignored.
  void remove(Id id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }

  // Removes every handler.
  void clear() { handlers_.clear(); }

  // Number of handlers.
  std::size_t size() const { return handlers_.size(); }

  // Calls every handler present when the call starts, in order.
  void emit(Args... args) const {
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0; i < n && i < handlers_.size(); ++i) handlers_[i].handler(args...);
  }

 private:
  struct Entry {
    Id id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  Id lastId_ = 0;
};

}  // namespace platform
