// House adverts: one interstitial creative per load, from a folder or from the built-in set that
// shows Varnel's own features. A device named among the request's test devices gets the same
// creatives marked as test adverts.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace services {

// What a creative says: a title and one line under it.
struct CreativeText {
    std::string title;
    std::string line;  // empty: none
};

struct Creative {
    std::string id;                             // letters, digits, '-' and '_'
    std::map<std::string, CreativeText> texts;  // by language code; English ("en") always
    std::string url;                            // empty: none
    std::string image;                          // the picture as served, landscape
    std::string portraitImage;                  // the same for a portrait screen; empty: none
    std::string imageType = "image/x-portable-pixmap";  // the pictures' media type

    // The text in `language`, or in English when the creative has none in it.
    const CreativeText& text(const std::string& language) const;
};

class Adverts {
  public:
    explicit Adverts(std::vector<Creative> creatives) : creatives_(std::move(creatives)) {}
    Adverts(const Adverts& other) : creatives_(other.creatives_) {}

    // Varnel's own features: pictures the game rendered of itself (landscape and portrait PNGs)
    // and their texts in the game's languages, built into the program.
    static Adverts builtIn();
    // Every NAME.json ({"title": ..., "line": ..., "url": ...}, in English; line and url
    // optional) with its NAME.ppm in `folder`; throws std::runtime_error naming the file that
    // cannot be read.
    static Adverts fromFolder(const std::string& folder);

    struct Served {
        const Creative* creative = nullptr;
        bool test = false;
    };
    // The next creative in turn (null when there are none).
    Served serve(const std::string& device, const std::vector<std::string>& testDevices) const;
    const Creative* find(const std::string& id) const;
    bool empty() const { return creatives_.empty(); }

  private:
    std::vector<Creative> creatives_;
    mutable std::atomic<std::size_t> next_ = 0;
};

}  // namespace services
