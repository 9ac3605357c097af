// Pictures painted in code, kept in a folder between runs so that a start-up reads them instead
// of painting them again. Each picture is a file named after a key of everything it was painted
// from: the program's own build (so any change to the painting code gives new keys), the
// picture's name and size, and its layers (colours, widths, bounds, and each shape's distances
// on a grid of points, which change whenever the shape's parameters do). A file is used only
// when its header, key, size and checksum all agree; anything else is painted again and
// replaced. Files are written whole under another name and renamed into place; a build that
// writes pictures removes those of other builds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/sprite.hpp"

namespace varnel::app::paint {

class SpriteCache {
  public:
    /// A cache in folder for pictures of the program build `build` (any bytes that differ
    /// between builds); an empty folder or build keeps nothing.
    SpriteCache(std::filesystem::path folder, std::string build);
    /// Writes what was painted since the last save; painting stops using it.
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    /// $XDG_CACHE_HOME/varnel/pictures, or ~/.cache/varnel/pictures when that is not set (or
    /// not absolute); empty without either.
    static std::filesystem::path defaultFolder();
    /// What tells this program's build from any other: the build identifier the linker wrote
    /// into it; empty when it has none.
    static std::string thisBuild();

    /// The key of a picture of that name and size painted from `inputs` (the painter's
    /// description of its layers).
    std::uint64_t keyOf(const std::string& name, int width, int height,
                        const std::vector<float>& inputs) const;
    /// The kept picture for key, or nothing when there is none that can be trusted.
    std::shared_ptr<platform::Sprite> find(std::uint64_t key, const std::string& name, int width,
                                           int height);
    /// Keeps a freshly painted picture as it is now, written by save().
    void keep(std::uint64_t key, const platform::Sprite& sprite);
    /// Writes the pictures kept since the last save; returns how many could not be written.
    int save();

    /// Pictures found in the folder, and asked for but not found (or not trusted).
    int hits() const { return hits_; }
    int misses() const { return misses_; }
    /// The file a key's picture is kept in.
    std::filesystem::path fileOf(std::uint64_t key) const;

  private:
    std::filesystem::path folder_;
    std::string build_;
    std::mutex mutex_;
    std::vector<std::pair<std::uint64_t, std::string>> unsaved_;  // keys and file contents
    int hits_ = 0, misses_ = 0;
};

/// Paints through cache from now on (nullptr: paints everything afresh, the default).
void useCache(SpriteCache* cache);
/// The cache painting goes through, or nullptr.
SpriteCache* currentCache();

}  // namespace varnel::app::paint
