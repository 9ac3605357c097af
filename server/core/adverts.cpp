#include "server/core/adverts.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/core/files.hpp"

namespace services {
namespace {

struct Rgb {
    unsigned char r, g, b;
};

// A 320 x 180 picture: a dusk gradient, a small chess board at the left and a bar in the
// feature's accent colour, drawn pixel by pixel so that no image file has to ship.
std::string drawPicture(Rgb accent, int seed) {
    constexpr int W = 320, H = 180;
    std::string ppm = "P6\n" + std::to_string(W) + " " + std::to_string(H) + "\n255\n";
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float t = static_cast<float>(y) / H;
            Rgb c{static_cast<unsigned char>(20 + 30 * t), static_cast<unsigned char>(24 + 20 * t),
                  static_cast<unsigned char>(48 + 60 * t)};
            const int bx = x - 30, by = y - 30;
            if (bx >= 0 && bx < 120 && by >= 0 && by < 120) {
                const bool light = ((bx / 15) + (by / 15) + seed) % 2 == 0;
                c = light ? Rgb{222, 203, 164} : Rgb{120, 82, 52};
            }
            if (x >= 170 && x < 300 && y >= 80 && y < 100) c = accent;
            ppm.push_back(static_cast<char>(c.r));
            ppm.push_back(static_cast<char>(c.g));
            ppm.push_back(static_cast<char>(c.b));
        }
    }
    return ppm;
}

constexpr std::size_t MaxDescription = 64 * 1024;
constexpr std::size_t MaxPicture = 16 * 1024 * 1024;

bool isCreativeName(const std::string& name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

// A file of the folder, refused when a link leads out of it.
std::string readInFolder(const std::filesystem::path& folder, const std::filesystem::path& path,
                         std::size_t maxBytes, const std::string& what) {
    std::error_code ec;
    const auto real = std::filesystem::weakly_canonical(path, ec);
    const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
    if (!ec && end != folder.end())
        throw std::runtime_error("cannot read " + what + " " + path.string() +
                                 ": it is a link to a file outside the advert folder");
    return readRegularFile(path.string(), maxBytes, what);
}

}  // namespace

Adverts Adverts::builtIn() {
    return Adverts({
        {"arms", "Two robot arms play every move on a real 3D table", "",
         drawPicture({240, 140, 40}, 0)},
        {"levels", "Four levels of computer opponent, from gentle to fierce", "",
         drawPicture({90, 200, 120}, 1)},
        {"online", "Play a friend online: share a six-letter code", "",
         drawPicture({80, 160, 240}, 0)},
        {"languages", "Varnel speaks 38 languages", "", drawPicture({220, 90, 160}, 1)},
    });
}

Adverts Adverts::fromFolder(const std::string& folder) {
    std::vector<Creative> creatives;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    const auto root = std::filesystem::canonical(folder, ec);
    std::filesystem::directory_iterator entries(root, ec);
    if (ec)
        throw std::runtime_error("cannot read the advert folder " + folder + ": " + ec.message());
    for (const auto& entry : entries)
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string name = path.stem().string();
        if (!isCreativeName(name))
            throw std::runtime_error("the advert " + path.string() +
                                     " needs a name of 1 to 64 letters, digits, - or _");
        const auto j = nlohmann::json::parse(readInFolder(root, path, MaxDescription, "the advert"),
                                             nullptr, false);
        if (!j.is_object() || !j.contains("title") || !j["title"].is_string())
            throw std::runtime_error(path.string() + " needs a \"title\" text");
        if (j.contains("url") && !j["url"].is_string())
            throw std::runtime_error(path.string() + ": \"url\" must be a text");
        std::filesystem::path picture = path;
        picture.replace_extension(".ppm");
        const std::string image = readInFolder(root, picture, MaxPicture, "the advert picture");
        if (image.rfind("P6", 0) != 0)
            throw std::runtime_error(picture.string() + " is not a binary PPM");
        creatives.push_back({name, j["title"], j.value("url", ""), image});
    }
    return Adverts(std::move(creatives));
}

Adverts::Served Adverts::serve(const std::string& device,
                               const std::vector<std::string>& testDevices) const {
    if (creatives_.empty()) return {};
    const bool test =
        std::find(testDevices.begin(), testDevices.end(), device) != testDevices.end();
    return {&creatives_[next_++ % creatives_.size()], test};
}

const Creative* Adverts::find(const std::string& id) const {
    for (const Creative& c : creatives_)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace services
