/*
 * Loads one advert from the services and shows it as a panel of scene objects laid over the
 * screen. A load runs as a routine: it asks for an offer, fetches the picture bytes, decodes them
 * and hands a finished interstitial to the callback, or null with a message. An interstitial goes
 * from ready to shown to destroyed and does not come back, with shown_ and destroyed_ holding that
 * state. Posted events and the panel's watch hold a shared alive_ flag, because they can run after
 * the interstitial is gone.
 */
#include "platform/services/house_adverts.hpp"

#include <openssl/evp.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core/scene.hpp"
#include "platform/core/ui.hpp"

namespace platform::services {
namespace {

constexpr int CanvasOrder = 1000;  // above every screen of the game

// Anchors at opposite corners and no extra size make the object fill its parent.
UiRect& stretched(SceneObject& object) {
    auto& rect = object.addComponent<UiRect>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    return rect;
}

// Leaves the anchors at their defaults, which the layout below treats as the parent's centre. A
// caller that wants another corner sets them on the returned rect, as the close control does.
UiRect& placed(SceneObject& object, Vec2 position, Vec2 size) {
    auto& rect = object.addComponent<UiRect>();
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

// Rides on the advert's panel and reports when the panel is freed by someone else (the scene
// replaced or torn down while the advert is up), so that the advert never reaches for it again.
class PanelWatch : public ComponentOf<PanelWatch> {
  public:
    std::function<void()> gone;

  protected:
    // Runs for the advert's own close() and destroy() as well; the callback then sets the same
    // values they set, so the order does not matter.
    void onDestroy() override {
        if (gone) gone();
    }
};

bool isPortrait(Vec2 screen) {
    return screen.y > screen.x;
}

// A long line split at the blank nearest its middle, for a narrow screen (a text without blanks
// stays whole).
std::string inTwoLines(const std::string& line) {
    // Lengths are in bytes, not characters. Cutting at a blank still cannot split a UTF-8
    // character, because a blank is a single byte that occurs in no longer sequence.
    const std::size_t middle = line.size() / 2;
    const std::size_t before = line.rfind(' ', middle), after = line.find(' ', middle);
    if (line.size() < 40 || (before == std::string::npos && after == std::string::npos))
        return line;
    // Takes the nearer blank, the earlier one on a tie. With 41 bytes the middle is 20; blanks at
    // 18 and 23 are 2 and 3 away, so the cut is at 18 and the line break replaces that blank.
    const std::size_t at = before == std::string::npos ? after
                           : after == std::string::npos || middle - before <= after - middle
                               ? before
                               : after;
    return line.substr(0, at) + "\n" + line.substr(at + 1);
}

// The texts and the callback are taken by value because the coroutine goes on after the call that
// made it has returned. The services and the scene are only referenced and must live until it
// ends.
Routine load(ServicesClient& services, Scene& scene, std::string unit,
             std::vector<std::string> tests, std::string language, AdvertServices::Loaded done) {
    try {
        const AdvertOffer offer =
            co_await services.getAdvert(unit, advertDeviceId(), tests, language);
        // The shape is judged once the offer has arrived, so a screen turned while waiting still
        // gets the right picture. Without a portrait picture the ordinary one is used.
        const bool portrait = isPortrait(scene.screenSize()) && !offer.portraitPath.empty();
        const std::string bytes =
            co_await services.fetchBytes(portrait ? offer.portraitPath : offer.imagePath);
        auto picture = readAdvertPicture(bytes, "advert " + offer.title);
        if (picture == nullptr) {
            done(nullptr, "the advert's picture cannot be read");
            co_return;
        }
        done(std::make_shared<HouseInterstitial>(
                 scene, HouseCreative{offer.title, offer.line, offer.url, offer.test, picture}),
             "");
    } catch (const std::exception& e) {
        // A failure of either request arrives here as an exception and leaves as a null advert
        // with its message.
        done(nullptr, e.what());
    }
}

}  // namespace

std::string advertDeviceId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        // Reading one word drops the line break at the end of the file, so it does not enter the
        // hash. An absent or blank file passes the turn to the next path.
        if (!(in >> id) || id.empty()) continue;
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_Digest(id.data(), id.size(), digest, &size, EVP_sha256(), nullptr);
        static constexpr char Digits[] = "0123456789abcdef";
        std::string hex;
        // Half of the 32 digest bytes are used, two digits each, high half first: 0xA7 becomes
        // "a7".
        for (unsigned int i = 0; i < 16 && i < size; ++i) {
            hex.push_back(Digits[digest[i] >> 4]);
            hex.push_back(Digits[digest[i] & 15]);
        }
        return hex;
    }
    return {};
}

std::shared_ptr<const Sprite> readAdvertPicture(const std::string& bytes, const std::string& name) {
    // The leading bytes choose the format; the name plays no part in it.
    if (bytes.rfind("\x89PNG", 0) == 0) {
        int width = 0, height = 0, channels = 0;
        // The final 4 asks stb for RGBA whatever the file holds, which is why the copy below
        // counts four bytes a pixel.
        stbi_uc* pixels =
            stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                  static_cast<int>(bytes.size()), &width, &height, &channels, 4);
        if (pixels == nullptr) return nullptr;
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        sprite->width = width;
        sprite->height = height;
        sprite->rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
        // stb owns its buffer until this call, so the pixels must be copied before it.
        stbi_image_free(pixels);
        return sprite;
    }
    std::istringstream in(bytes);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    // Only 8-bit samples are accepted, since each is copied as one byte below. The size limit also
    // bounds the memory that a short header can ask for.
    if (!(in >> magic >> width >> height >> maxValue) || magic != "P6" || maxValue != 255 ||
        width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return nullptr;
    in.get();  // the one whitespace before the pixels
    const std::size_t start = static_cast<std::size_t>(in.tellg());
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    if (bytes.size() < start + pixels * 3) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->width = width;
    sprite->height = height;
    sprite->rgba.reserve(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c)
            sprite->rgba.push_back(static_cast<std::uint8_t>(bytes[start + i * 3 + c]));
        // PPM has no alpha, so each pixel becomes opaque: 10 20 30 turns into 10 20 30 255.
        sprite->rgba.push_back(255);
    }
    return sprite;
}

// Jobs still in the queue and the panel's watch share this flag and do nothing once it is false.
HouseInterstitial::~HouseInterstitial() {
    *alive_ = false;
}

void HouseInterstitial::show() {
    if (!canShow()) {
        // A refusal is posted, not emitted at once. The reason is chosen when the job runs, so an
        // advert closed in the meantime is reported as destroyed.
        scene_.workQueue().post([alive = alive_, this] {
            if (*alive)
                showFailed.emit(destroyed_ ? "the advert was destroyed"
                                           : "the advert is already on screen");
        });
        return;
    }
    auto& panel = scene_.createObject(PanelName);
    // If the scene frees the panel, the pointer is dropped and the advert counts as used up,
    // without a closed event.
    panel.addComponent<PanelWatch>().gone = [alive = alive_, this] {
        if (!*alive) return;
        shown_ = nullptr;
        destroyed_ = true;
    };
    auto& canvas = panel.addComponent<Canvas>();
    canvas.sortOrder = CanvasOrder;
    canvas.referenceSize = scene_.screenSize();
    stretched(panel);
    auto& backdrop = scene_.createObject("HouseAdvertBackdrop", &panel);
    stretched(backdrop);
    backdrop.addComponent<Image>().color = {0.05f, 0.05f, 0.08f, 0.94f};  // also swallows touches

    // Laid out in pixels (one canvas unit a pixel), in proportion to the shorter side.
    const Vec2 screen = scene_.screenSize();
    // The sizes below are meant for a shorter side of 720: a 1080 by 1920 screen gives 1.5.
    const float unit = std::min(screen.x, screen.y) / 720.0f;
    const float textBand = 170 * unit;  // below the picture: its title and line
    const float aspect = static_cast<float>(creative_.picture->width) /
                         static_cast<float>(std::max(1, creative_.picture->height));
    // Fits the width first and falls back to the height. On 1280 by 720 a 2:1 picture would be
    // 1220 by 610, but only 720 - 170 - 120 = 430 is free, so it becomes 860 by 430.
    float width = screen.x - 60 * unit;
    float height = width / aspect;
    if (height > screen.y - textBand - 120 * unit) {
        height = screen.y - textBand - 120 * unit;
        width = height * aspect;
    }
    auto& picture = scene_.createObject("HouseAdvertPicture", &panel);
    // Raised by half the text band, so picture and captions are centred together.
    placed(picture, {0, textBand / 2}, {width, height});
    auto& image = picture.addComponent<Image>();
    image.sprite = creative_.picture;
    image.color = {1, 1, 1, 1};
    const std::string url = creative_.url;
    // Any other address, or none, leaves a picture that does not react to a tap.
    if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) {
        picture.addComponent<Button>().onClick.add(
            [this, url] { scene_.system().openWebAddress(url); });
    }

    const float below = textBand / 2 - height / 2;  // the picture's lower edge
    const auto caption = [&](const char* name, const std::string& content, float y, float size,
                             Color colour) {
        auto& object = scene_.createObject(name, &panel);
        placed(object, {0, y}, {screen.x - 60 * unit, size * 1.6f});
        auto& text = object.addComponent<Text>();
        text.setText(content);
        text.setFontSize(size);
        text.color = colour;
    };
    // For the 430 high picture above, the lower edge is at 85 - 215 = -130, which puts the title
    // at -180 and a landscape line at -240.
    caption("HouseAdvertTitle", creative_.title, below - 50 * unit, 44 * unit, {1, 1, 1, 1});
    if (!creative_.line.empty())
        caption("HouseAdvertLine", isPortrait(screen) ? inTwoLines(creative_.line) : creative_.line,
                below - (isPortrait(screen) ? 125 : 110) * unit, 28 * unit,
                {0.85f, 0.87f, 0.92f, 1});

    // The close control: a light square with a dark cross in the top right corner, clear of
    // the picture, large enough for a finger.
    auto& closer = scene_.createObject(CloseName, &panel);
    const float closeSize = 72 * unit;
    // The centre lies 54 units in from each edge at unit 1, which leaves a margin of 18 around the
    // 72 unit square.
    auto& closeRect =
        placed(closer, {-closeSize * 0.75f, -closeSize * 0.75f}, {closeSize, closeSize});
    closeRect.anchorMin = closeRect.anchorMax = {1, 1};
    closer.addComponent<Image>().color = {0.95f, 0.95f, 0.97f, 1};
    closer.addComponent<Button>().onClick.add([this] { close(); });
    auto& cross = scene_.createObject("HouseAdvertCloseLabel", &closer);
    stretched(cross);
    auto& label = cross.addComponent<Text>();
    label.setText("X");
    label.setFontSize(44 * unit);
    label.color = {0.08f, 0.08f, 0.12f, 1};
    // The label covers the whole button, so it must let touches through to it.
    label.raycastTarget = false;

    shown_ = &panel;
    // Posted so that listeners run after show() has returned; an advert destroyed before then is
    // not announced.
    scene_.workQueue().post([alive = alive_, this] {
        if (*alive && !destroyed_) opened.emit();
    });
}

// A second call returns early, so closed is emitted once at most. The state is settled before the
// event, and a listener already finds canShow() false.
void HouseInterstitial::close() {
    if (shown_ == nullptr) return;
    scene_.destroy(*shown_);
    shown_ = nullptr;
    destroyed_ = true;  // one advert is shown once
    closed.emit();
}

// Unlike close(), this emits nothing. It may come before show(), which then reports failure, or be
// repeated.
void HouseInterstitial::destroy() {
    if (shown_ != nullptr) scene_.destroy(*shown_);
    shown_ = nullptr;
    destroyed_ = true;
}

void HouseAdverts::initialise(Ready ready) {
    // Loads wait on the client's worker, which initialising starts (its result is in state()).
    if (services_.state() == ServicesClient::State::Uninitialized) (void)services_.initialize();
    // Runs whatever initialising returned, so being ready does not mean that the services
    // answered.
    scene_.workQueue().post([ready = std::move(ready)] { ready(); });
}

// The routine gets copies of the test devices and language, so a later setTestDevices() affects
// only later loads.
void HouseAdverts::loadInterstitial(const std::string& unitId, Loaded done) {
    scene_.routines().start(
        load(services_, scene_, unitId, testDevices_, language_, std::move(done)), nullptr);
}

}  // namespace platform::services
