// The advertising source of the game: house adverts from varnel-services. A load asks for one
// creative for the advert unit, with this device's identifier, the configured test devices and
// the interface language, and fetches its picture in the screen's shape (landscape or portrait);
// show() puts it on screen over everything: the picture, its title and line, and a close
// button.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/adverts.hpp"
#include "platform/core/sprite.hpp"
#include "platform/services/services_client.hpp"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace platform::services {

// This device's advertising identifier: 32 hex digits of a SHA-256 of the machine's id,
// computed at each call and never stored. Empty when the machine has no id.
std::string advertDeviceId();

// A creative as loaded.
struct HouseCreative {
    std::string title;
    std::string line;  // one line under the title; empty: none
    std::string url;   // empty: none
    bool test = false;
    std::shared_ptr<const Sprite> picture;
};

class HouseInterstitial : public Interstitial {
  public:
    HouseInterstitial(Scene& scene, HouseCreative creative)
        : scene_(scene), creative_(std::move(creative)) {}
    ~HouseInterstitial() override;

    bool canShow() const override { return !destroyed_ && shown_ == nullptr; }
    void show() override;
    void destroy() override;

    const HouseCreative& creative() const { return creative_; }
    // The names of the objects show() makes, for tests and scripts.
    static constexpr const char* PanelName = "HouseAdvert";
    static constexpr const char* CloseName = "HouseAdvertClose";

  private:
    void close();
    Scene& scene_;
    HouseCreative creative_;
    SceneObject* shown_ = nullptr;
    bool destroyed_ = false;
    std::shared_ptr<bool> alive_ =
        std::make_shared<bool>(true);  // for events posted to later frames
};

class HouseAdverts : public AdvertServices {
  public:
    // `services` must outlive this source; it is initialised here when it is not yet. Loads ask
    // for the texts in `language` (the interface language's code).
    HouseAdverts(Scene& scene, ServicesClient& services, std::string language = "en")
        : scene_(scene), services_(services), language_(std::move(language)) {}

    void initialise(Ready ready) override;
    void setTestDevices(std::vector<std::string> deviceIds) override {
        testDevices_ = std::move(deviceIds);
    }
    void loadInterstitial(const std::string& unitId, Loaded done) override;

  private:
    Scene& scene_;
    ServicesClient& services_;
    std::string language_;
    std::vector<std::string> testDevices_;
};

// Reads an advert's picture, a PNG or a binary PPM (P6, maxval 255), into an RGBA sprite; null
// when it is neither.
std::shared_ptr<const Sprite> readAdvertPicture(const std::string& bytes, const std::string& name);

}  // namespace platform::services
