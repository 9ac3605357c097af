// The debug log: plain lines, no levels; kept in memory for tests and echoed to a stream.
#pragma once

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Thread-safe line log. Keeps the most recent lines (up to `capacity`) for tests to read.
class Log {
  public:
    // `echo` receives every line followed by a newline; nullptr keeps lines in memory only.
    explicit Log(std::FILE* echo = stderr, std::size_t capacity = 4096);

    // Appends one line (any thread).
    void write(std::string_view line);

    // A copy of the lines kept so far, oldest first.
    std::vector<std::string> lines() const;

    // Whether some kept line contains `text`.
    bool contains(std::string_view text) const;

    // Forgets the kept lines.
    void clear();

  private:
    mutable std::mutex mutex_;
    std::FILE* echo_;
    std::size_t capacity_;
    std::deque<std::string> lines_;  // a full log drops its oldest line per write
};

}  // namespace platform
