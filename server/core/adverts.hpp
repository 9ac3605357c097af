// House adverts: one interstitial creative per load, from a folder or from the built-in set that
// shows Varnel's own features. A device named among the request's test devices gets the same
// creatives marked as test adverts.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace services {

struct Creative {
    std::string id;  // letters, digits, '-' and '_'
    std::string title;
    std::string url;    // empty: none
    std::string image;  // binary PPM (P6), as served
};

class Adverts {
  public:
    explicit Adverts(std::vector<Creative> creatives) : creatives_(std::move(creatives)) {}
    Adverts(const Adverts& other) : creatives_(other.creatives_) {}

    // Varnel's own features, with pictures drawn here.
    static Adverts builtIn();
    // Every NAME.json ({"title": ..., "url": ...}) with its NAME.ppm in `folder`; throws
    // std::runtime_error naming the file that cannot be read.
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
