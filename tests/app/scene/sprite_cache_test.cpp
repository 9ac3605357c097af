// Pictures kept between runs: read back when nothing they were painted from changed, painted
// again when anything did or when the kept file cannot be trusted.
#include "app/scene/sprite_cache.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/scene/sprite_painter.hpp"

namespace {

using namespace varnel::app;
namespace fs = std::filesystem;

// Paints one small picture through a cache folder and again without a cache, and compares the two
// byte for byte, so a wrong read shows up as a difference in pixels. The struct holds the inputs a
// test may vary; all but the build shape the picture, and the build goes to the cache alone.
// Painting takes no cache argument: it uses the one last handed to useCache, so each helper sets
// its own before it paints. Every pass through the folder opens a new cache on it, as a new start
// of the program would.
struct Picture {
    std::string build = "build 1";
    int pixels = 48;
    float radius = 0.5f;
    platform::Color fill{0.8f, 0.2f, 0.1f, 1.0f};
};

std::shared_ptr<platform::Sprite> paintPicture(const Picture& p) {
    const std::vector<paint::Layer> layers{
        {paint::circle({0.1f, 0.0f}, p.radius), p.fill},
        {paint::box({0.0f, -0.4f}, {0.6f, 0.1f}, 0.05f), {0.1f, 0.1f, 0.1f, 0.5f}}};
    return paint::paint("dot", p.pixels, layers);
}

// Paints the picture through a cache in folder; tells whether it came from the folder.
std::vector<std::uint8_t> throughCache(const fs::path& folder, const Picture& p, bool& found) {
    // A new cache counts from zero, so one hit means this very painting was read back. The sum of
    // one also catches a painting that never asked the cache.
    paint::SpriteCache cache(folder, p.build);
    paint::useCache(&cache);
    const auto sprite = paintPicture(p);
    found = cache.hits() == 1;
    EXPECT_EQ(cache.hits() + cache.misses(), 1);
    return sprite->rgba;
}

std::vector<std::uint8_t> afresh(const Picture& p) {
    paint::useCache(nullptr);
    return paintPicture(p)->rgba;
}

// The process id in the name keeps test programs running side by side apart, and SetUp clears what
// an aborted run with the same id may have left. Removing a folder that does not exist is not an
// error.
struct CacheFolder : ::testing::Test {
    const fs::path folder =
        fs::temp_directory_path() / ("varnel-pictures-" + std::to_string(getpid()));
    void SetUp() override { fs::remove_all(folder); }
    void TearDown() override { fs::remove_all(folder); }

    // The iterator throws if the folder does not exist, so call this only after something has been
    // kept.
    std::vector<fs::path> files() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
        return found;
    }
};

TEST_F(CacheFolder, AKeptPictureIsReadBackAndAChangedInputPaintsAgain) {
    const Picture picture;
    // Starts as the opposite of what the first pass must report.
    bool found = true;
    // The two arguments may be evaluated in either order; that is harmless because each helper
    // sets its own cache before painting.
    EXPECT_EQ(throughCache(folder, picture, found), afresh(picture));
    EXPECT_FALSE(found);
    ASSERT_EQ(files().size(), 1u);
    EXPECT_EQ(throughCache(folder, picture, found), afresh(picture));
    EXPECT_TRUE(found);

    // Each entry changes one input of a fresh copy, so the changes do not add up. The new build
    // leaves the pixels as they were, so only the miss can show that it counts.
    const std::vector<std::pair<const char*, std::function<void(Picture&)>>> changes = {
        {"colour", [](Picture& p) { p.fill.b = 0.6f; }},
        {"shape parameter", [](Picture& p) { p.radius = 0.52f; }},
        {"size", [](Picture& p) { p.pixels = 64; }},
        {"program build", [](Picture& p) { p.build = "build 2"; }},
    };
    for (const auto& [what, change] : changes) {
        Picture changed = picture;
        change(changed);
        EXPECT_EQ(throughCache(folder, changed, found), afresh(changed)) << what;
        EXPECT_FALSE(found) << what;
        throughCache(folder, changed, found);
        EXPECT_TRUE(found) << what << " is kept too";
    }
    // The last change was a new build, whose picture replaced the old build's; going back to
    // the old build paints again and replaces it in turn.
    EXPECT_EQ(files().size(), 1u);
    throughCache(folder, picture, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(files().size(), 1u);
}

// A caller may change the pixels it was handed (the flat board turns a picture round): the
// next start still finds them as painted.
TEST_F(CacheFolder, WhatIsKeptIsThePictureAsPainted) {
    const Picture picture;
    {
        paint::SpriteCache cache(folder, picture.build);
        paint::useCache(&cache);
        const auto sprite = paintPicture(picture);
        // The cache is still alive here, so one that shared this buffer or wrote it out late would
        // keep the reversed bytes. The picture is lopsided, so reversing it does alter it.
        std::reverse(sprite->rgba.begin(), sprite->rgba.end());
    }
    bool found = false;
    EXPECT_EQ(throughCache(folder, picture, found), afresh(picture));
    EXPECT_TRUE(found);
}

TEST_F(CacheFolder, AFileThatCannotBeTrustedIsPaintedAgainAndReplaced) {
    const Picture picture;
    bool found = false;
    throughCache(folder, picture, found);
    ASSERT_EQ(files().size(), 1u);
    const fs::path file = files().front();
    std::ifstream in(file, std::ios::binary);
    // The intact bytes are read once, and each damage below starts from a copy of them.
    const std::string good((std::istreambuf_iterator<char>(in)), {});

    // The flipped bits and the changed first byte leave the length as it was, so checking the size
    // alone would miss them.
    const std::vector<std::pair<const char*, std::function<void(std::string&)>>> damages = {
        {"a pixel changed", [](std::string& s) { s[s.size() / 2] ^= 1; }},
        {"cut short", [](std::string& s) { s.resize(s.size() - 7); }},
        {"longer", [](std::string& s) { s += "extra"; }},
        {"another header", [](std::string& s) { s[0] = 'X'; }},
        {"another key inside", [](std::string& s) { s[8] ^= 0x10; }},
        {"empty", [](std::string& s) { s.clear(); }},
    };
    for (const auto& [what, damage] : damages) {
        std::string bad = good;
        damage(bad);
        // The temporary stream closes at the end of this statement, so the damaged file is
        // complete before the cache opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bad;
        EXPECT_EQ(throughCache(folder, picture, found), afresh(picture)) << what;
        EXPECT_FALSE(found) << what;
        throughCache(folder, picture, found);
        EXPECT_TRUE(found) << what << ": the file is written again";
    }
}

TEST(SpriteCache, WithoutAFolderOrABuildNothingIsKept) {
    const fs::path folder =
        fs::temp_directory_path() / ("varnel-nowhere-" + std::to_string(getpid()));
    // Each case lacks one of the two things: the first the folder, the second the build.
    for (const auto& [where, build] : {std::pair{fs::path(), "build 1"}, {folder, ""}}) {
        {
            paint::SpriteCache cache(where, build);
            paint::useCache(&cache);
            paintPicture({});
        }
        paint::SpriteCache again(where, build);
        paint::useCache(&again);
        paintPicture({});
        EXPECT_EQ(again.hits(), 0);
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(paint::SpriteCache::thisBuild().empty()) << "the linker writes a build id";
}

}  // namespace
