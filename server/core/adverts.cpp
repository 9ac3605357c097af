/*
 * Builds a fixed list of creatives once, from embedded files or a folder, then hands them out in
 * turn. Both builders end in the same constructor, and a bad folder entry throws, so no partly
 * loaded set comes out. Served pointers refer into the list itself and hold only as long as the
 * Adverts object they came from. The turn counter is the one thing that changes after
 * construction.
 */
#include "server/core/adverts.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/core/built_in_adverts.hpp"
#include "server/core/files.hpp"

namespace services {
namespace {

constexpr std::size_t MaxDescription = 64 * 1024;
constexpr std::size_t MaxPicture = 16 * 1024 * 1024;

bool isCreativeName(const std::string& name) {
    // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

// A file of the folder, refused when a link leads out of it.
std::string readInFolder(const std::filesystem::path& folder, const std::filesystem::path& path,
                         std::size_t maxBytes, const std::string& what) {
    std::error_code ec;
    const auto real = std::filesystem::weakly_canonical(path, ec);
    // Compares whole path components, not characters: for the folder /ads, /ads/x.json matches to
    // the folder's end, while /ads2/x.json already differs at "ads2". The folder must be
    // canonical, as fromFolder passes it, or equal places could compare as different.
    const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
    if (!ec && end != folder.end())
        throw std::runtime_error("cannot read " + what + " " + path.string() +
                                 ": it is a link to a file outside the advert folder");
    return readRegularFile(path.string(), maxBytes, what);
}

}  // namespace

const CreativeText& Creative::text(const std::string& language) const {
    const auto found = texts.find(language);
    // Throws std::out_of_range for a creative without "en", so whatever builds one must fill it
    // in.
    return found != texts.end() ? found->second : texts.at("en");
}

Adverts Adverts::builtIn() {
    // The texts are {"creative": {"language": ["title", "line"], ...}, ...}.
    const auto texts = nlohmann::json::parse(builtInAdvertFile("texts.json"));
    std::vector<Creative> creatives;
    for (const std::string_view name : BuiltInCreatives) {
        Creative c;
        c.id = name;
        for (const auto& [language, text] : texts.at(c.id).items())
            c.texts[language] = {text.at(0), text.at(1)};
        // An unknown name gives empty bytes, not an error, so a new entry in BuiltInCreatives
        // needs its pictures embedded under these names, such as "arms.png" and
        // "arms-portrait.png".
        c.image = builtInAdvertFile(c.id + ".png");
        c.portraitImage = builtInAdvertFile(c.id + "-portrait.png");
        c.imageType = "image/png";
        creatives.push_back(std::move(c));
    }
    return Adverts(std::move(creatives));
}

Adverts Adverts::fromFolder(const std::string& folder) {
    std::vector<Creative> creatives;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    const auto root = std::filesystem::canonical(folder, ec);
    // When canonical fails, root is empty and this open fails too, so the single check below
    // covers both calls.
    std::filesystem::directory_iterator entries(root, ec);
    if (ec)
        throw std::runtime_error("cannot read the advert folder " + folder + ": " + ec.message());
    for (const auto& entry : entries)
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the serving order the same on each start.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string name = path.stem().string();
        if (!isCreativeName(name))
            throw std::runtime_error("the advert " + path.string() +
                                     " needs a name of 1 to 64 letters, digits, - or _");
        // With exceptions off, broken JSON yields a discarded value, which is no object and so
        // gets the "title" error below.
        const auto j = nlohmann::json::parse(readInFolder(root, path, MaxDescription, "the advert"),
                                             nullptr, false);
        if (!j.is_object() || !j.contains("title") || !j["title"].is_string())
            throw std::runtime_error(path.string() + " needs a \"title\" text");
        for (const char* optional : {"line", "url"})
            if (j.contains(optional) && !j[optional].is_string())
                throw std::runtime_error(path.string() + ": \"" + optional + "\" must be a text");
        std::filesystem::path picture = path;
        picture.replace_extension(".ppm");
        const std::string image = readInFolder(root, picture, MaxPicture, "the advert picture");
        if (image.rfind("P6", 0) != 0)
            throw std::runtime_error(picture.string() + " is not a binary PPM");
        Creative c;
        c.id = name;
        c.texts["en"] = {j["title"], j.value("line", "")};
        c.url = j.value("url", "");
        c.image = image;
        creatives.push_back(std::move(c));
    }
    return Adverts(std::move(creatives));
}

Adverts::Served Adverts::serve(const std::string& device,
                               const std::vector<std::string>& testDevices) const {
    // Also keeps the modulo below from dividing by zero.
    if (creatives_.empty()) return {};
    const bool test =
        std::find(testDevices.begin(), testDevices.end(), device) != testDevices.end();
    // The atomic increment gives concurrent calls different turns, shared by all devices: with
    // four creatives, calls 0 to 4 get 0, 1, 2, 3, 0.
    return {&creatives_[next_++ % creatives_.size()], test};
}

const Creative* Adverts::find(const std::string& id) const {
    for (const Creative& c : creatives_)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace services
