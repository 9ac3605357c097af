/*
 * Stores painted pictures as files and hands them back on a later run. The painter gets a key from
 * keyOf() and tries find(); on a miss it paints and passes the result to keep(), which holds it in
 * memory until save() or the destructor writes it out. The build identifier goes into both key and
 * header, so a rebuilt program misses the old files and save() clears them away. One mutex covers
 * the queue and the counters in find(), keep() and save().
 */
#include "app/scene/sprite_cache.hpp"

#include <elf.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/core/atomic_file.hpp"

namespace varnel::app::paint {
namespace {

// Not owned: the destructor clears it if it still points at the cache being destroyed.
SpriteCache* gCache = nullptr;

// The file: this header, then the pixels, width * height * 4 bytes.
struct Header {
    // The fields fill 40 bytes without padding and are written raw, in the machine's byte order.
    char magic[8];
    std::uint64_t build;  // buildKey() of the program that wrote it
    std::uint64_t key;
    std::uint32_t width, height;
    std::uint64_t checksum;  // of the pixels
};
// There is no terminating zero, so compare it with memcmp and its size.
constexpr char kMagic[8] = {'V', 'A', 'R', 'N', 'P', 'I', 'C', '1'};

// FNV-1a over bytes, for the key's few inputs.
std::uint64_t mixBytes(std::uint64_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ULL;
    return hash;
}

// A checksum of the pixels eight bytes at a time: quick enough to check megabytes at start-up,
// and any change of a byte changes it.
std::uint64_t checksumOf(const std::uint8_t* data, std::size_t size) {
    // Seeding with the size makes the length count as well as the bytes.
    std::uint64_t hash = 0xCBF29CE484222325ULL ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
        // Multiplying carries changes only upwards; this brings the high bits back down before the
        // next word.
        hash ^= hash >> 29;
    }
    // The last 0 to 7 bytes: 12 bytes of pixels make one word and a tail of 4.
    return mixBytes(hash, data + i, size - i);
}

int noteOfBuild(dl_phdr_info* info, std::size_t, void* out) {
    // The first object is the program itself.
    auto& build = *static_cast<std::string*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE) continue;
        // Segment addresses are relative to where the program was loaded.
        const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + header.p_vaddr);
        const unsigned char* end = at + header.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            const unsigned char* name = at + sizeof note;
            // Name and descriptor are each padded to 4 bytes: a length of 5 takes up 8.
            const unsigned char* desc = name + ((note.n_namesz + 3) & ~3U);
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(name, "GNU", 4) == 0 && desc + note.n_descsz <= end) {
                build.assign(reinterpret_cast<const char*>(desc), note.n_descsz);
                return 1;
            }
            at = desc + ((note.n_descsz + 3) & ~3U);
        }
    }
    // A non-zero result ends the walk even when nothing was found, so a shared library's
    // identifier is never taken for the program's. The string then stays empty, which turns the
    // cache off.
    return 1;
}

std::uint64_t buildKey(const std::string& build) {
    return mixBytes(0xCBF29CE484222325ULL, build.data(), build.size());
}

// Removes the pictures of other builds from folder: a new build paints its own.
void forgetOtherBuilds(const std::filesystem::path& folder, std::uint64_t build) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".rgba" || !entry.is_regular_file(error)) continue;
        // Zeroed first, so a file that cannot be opened fails the magic test and is removed too.
        Header header{};
        std::ifstream(entry.path(), std::ios::binary)
            .read(reinterpret_cast<char*>(&header), sizeof header);
        if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.build != build)
            std::filesystem::remove(entry.path(), error);
    }
}

}  // namespace

SpriteCache::SpriteCache(std::filesystem::path folder, std::string build)
    : folder_(std::move(folder)), build_(std::move(build)) {}

SpriteCache::~SpriteCache() {
    if (gCache == this) gCache = nullptr;
    save();
}

std::filesystem::path SpriteCache::defaultFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && *xdg == '/') return std::filesystem::path(xdg) / "varnel" / "pictures";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == 0) return {};
    return std::filesystem::path(home) / ".cache" / "varnel" / "pictures";
}

std::string SpriteCache::thisBuild() {
    std::string build;
    dl_iterate_phdr(noteOfBuild, &build);
    return build;
}

std::uint64_t SpriteCache::keyOf(const std::string& name, int width, int height,
                                 const std::vector<float>& inputs) const {
    std::uint64_t key = 0xCBF29CE484222325ULL;
    key = mixBytes(key, build_.data(), build_.size());
    // The extra byte is the terminating zero, which marks where the name ends and the width
    // begins.
    key = mixBytes(key, name.data(), name.size() + 1);
    key = mixBytes(key, &width, sizeof width);
    key = mixBytes(key, &height, sizeof height);
    return mixBytes(key, inputs.data(), inputs.size() * sizeof(float));
}

std::filesystem::path SpriteCache::fileOf(std::uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.rgba", static_cast<unsigned long long>(key));
    return folder_ / name;
}

std::shared_ptr<platform::Sprite> SpriteCache::find(std::uint64_t key, const std::string& name,
                                                    int width, int height) {
    const std::lock_guard lock(mutex_);
    // Counted as a miss up front so that each early return is right; only success takes it back.
    ++misses_;
    if (folder_.empty() || build_.empty()) return nullptr;
    std::string error;
    const std::optional<std::string> file = platform::readFile(fileOf(key), error);
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // This check comes before any copying: it proves that the header and all the pixels are there.
    // A 256 x 256 picture needs 40 + 262144 bytes.
    if (!file || file->size() != sizeof(Header) + pixels * 4) return nullptr;
    Header header;
    std::memcpy(&header, file->data(), sizeof header);
    const auto* rgba = reinterpret_cast<const std::uint8_t*>(file->data()) + sizeof header;
    // Width and height are compared because 64 x 32 and 32 x 64 give the same file size. The
    // checksum comes last, as it reads every pixel.
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.build != buildKey(build_) ||
        header.key != key || header.width != static_cast<std::uint32_t>(width) ||
        header.height != static_cast<std::uint32_t>(height) ||
        header.checksum != checksumOf(rgba, pixels * 4))
        return nullptr;
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = name;
    sprite->width = width;
    sprite->height = height;
    sprite->rgba.assign(rgba, rgba + pixels * 4);
    --misses_;
    ++hits_;
    return sprite;
}

void SpriteCache::keep(std::uint64_t key, const platform::Sprite& sprite) {
    if (folder_.empty() || build_.empty()) return;
    // The file's contents now: a caller may still change its copy of the pixels (turn them
    // round, say), and the next start must find them as painted.
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.build = buildKey(build_);
    header.key = key;
    header.width = static_cast<std::uint32_t>(sprite.width);
    header.height = static_cast<std::uint32_t>(sprite.height);
    header.checksum = checksumOf(sprite.rgba.data(), sprite.rgba.size());
    std::string contents(reinterpret_cast<const char*>(&header), sizeof header);
    contents.append(reinterpret_cast<const char*>(sprite.rgba.data()), sprite.rgba.size());
    const std::lock_guard lock(mutex_);
    // find() looks only in the folder, so a picture asked for twice before save() is painted and
    // queued twice, and the later write replaces the same file.
    unsaved_.emplace_back(key, std::move(contents));
}

int SpriteCache::save() {
    const std::lock_guard lock(mutex_);
    // A run that painted nothing new leaves the folder untouched, other builds' pictures included.
    if (unsaved_.empty()) return 0;
    std::error_code ignored;
    // A folder that could not be made shows up below as failed writes.
    std::filesystem::create_directories(folder_, ignored);
    forgetOtherBuilds(folder_, buildKey(build_));
    int failed = 0;
    for (const auto& [key, contents] : unsaved_) {
        std::string error;
        failed += !platform::writeFileAtomically(fileOf(key), contents, error);
    }
    // Failed pictures are dropped as well; a later run misses them and paints them again.
    unsaved_.clear();
    return failed;
}

void useCache(SpriteCache* cache) {
    gCache = cache;
}

SpriteCache* currentCache() {
    return gCache;
}

}  // namespace varnel::app::paint
