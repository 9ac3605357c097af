// Keeps the ALSA library from printing its own errors while SDL opens a sound device.
#pragma once

namespace platform::sdl {

// While one lives, libasound (when SDL's ALSA driver uses it) drops its error messages instead
// of printing them: a machine without a sound card otherwise gets a screenful of them on every
// attempt, where one line from the game says the same. Nothing on systems without libasound.
class QuietAlsa {
  public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

  private:
    void* library_ = nullptr;  // our reference to libasound, held while its handler is ours
};

}  // namespace platform::sdl
