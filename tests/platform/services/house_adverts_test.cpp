// House adverts from varnel-services on loopback, shown in a headless scene.
#include "platform/services/house_adverts.hpp"

#include <set>

#include "platform/core/headless_runner.hpp"
#include "tests/platform/services/services_fixture.hpp"

namespace platform::services {
namespace {

// Runs HouseAdverts against a service on loopback, once for each store in AllStores, with a
// headless runner standing in for the screen. The load and initialise helpers turn callbacks into
// straight-line code: they pass a lambda that sets a flag, then pump with runUntil until the flag
// is seen. A test that needs the service starts it before building the client and the source,
// initialises the source, loads an advert and then drives its panel through the scene. The picture
// reader is tested apart, on bytes held in memory.
class HouseAdvertsTest : public ServicesFixture {
  protected:
    struct Load {
        std::shared_ptr<Interstitial> advert;
        std::string error;
        bool done = false;
    };
    Load load(HouseAdverts& source) {
        Load result;
        source.loadInterstitial("1234/5678",
                                [&](std::shared_ptr<Interstitial> a, const std::string& e) {
                                    // The three fields are set in one assignment, so once done is
                                    // true the advert and the error are already in place.
                                    result = {std::move(a), e, true};
                                });
        EXPECT_TRUE(runUntil([&] { return result.done; }));
        return result;
    }
    // Initialises `source` and waits for it to say it is ready (never inside the call).
    void initialise(HouseAdverts& source) {
        bool ready = false;
        source.initialise([&] { ready = true; });
        EXPECT_FALSE(ready);
        EXPECT_TRUE(runUntil([&] { return ready; }));
    }
};

TEST_P(HouseAdvertsTest, AnAdvertLoadsShowsFullScreenAndClosesWithItsButton) {
    startService();
    HeadlessRunner runner(scene, 1.0 / 60, {1280, 720});
    ServicesClient client(scene.workQueue(), address());
    HouseAdverts source(scene, client);
    initialise(source);

    Load first = load(source);
    ASSERT_NE(first.advert, nullptr) << first.error;
    // The cast is unchecked: it relies on this source handing out HouseInterstitial objects.
    const auto& creative = static_cast<HouseInterstitial&>(*first.advert).creative();
    EXPECT_FALSE(creative.test);
    EXPECT_FALSE(creative.line.empty());
    EXPECT_EQ(creative.picture->width, 1280);
    // Four bytes a pixel with no row padding: 1280 * 720 * 4 = 3686400.
    EXPECT_EQ(creative.picture->rgba.size(), 1280u * 720 * 4);
    ASSERT_TRUE(first.advert->canShow());

    bool opened = false, closed = false;
    // Both handlers are added before show(), so an event raised inside that call would be caught
    // too.
    first.advert->opened.add([&] { opened = true; });
    first.advert->closed.add([&] { closed = true; });
    first.advert->show();
    // No frame has run yet: show() itself must use the advert up, so a second show cannot slip in
    // before the next step.
    EXPECT_FALSE(first.advert->canShow());
    runner.step();
    EXPECT_TRUE(opened);
    ASSERT_NE(scene.find(HouseInterstitial::PanelName), nullptr);
    runner.click(HouseInterstitial::CloseName);
    runner.step();
    EXPECT_TRUE(closed);
    EXPECT_EQ(scene.find(HouseInterstitial::PanelName), nullptr);

    // This device among the test devices gets a test advert.
    source.setTestDevices({std::string(32, '0'), advertDeviceId()});
    // The same source is used again without another initialise, so the new device list has to
    // apply to the next load.
    Load test = load(source);
    ASSERT_NE(test.advert, nullptr) << test.error;
    EXPECT_TRUE(static_cast<HouseInterstitial&>(*test.advert).creative().test);
    // This advert was never shown, so destroy() has to work without a panel and still leave
    // canShow() false.
    test.advert->destroy();
    EXPECT_FALSE(test.advert->canShow());
}

// A load asks in the interface language, and on a portrait screen for the portrait picture.
TEST_P(HouseAdvertsTest, AnAdvertComesInTheInterfaceLanguageAndTheScreensShape) {
    startService();
    // The runner's 720 by 1280 size is what makes this a portrait screen; the picture must match
    // it exactly.
    HeadlessRunner runner(scene, 1.0 / 60, {720, 1280});
    ServicesClient client(scene.workQueue(), address());
    HouseAdverts source(scene, client, "fr");
    initialise(source);
    // Which advert comes is not fixed, so a title matching one of these passes.
    const std::set<std::string> french = {
        "Une vraie table d'échecs en 3D", "Des bras robots jouent chaque coup",
        "Un échiquier à plat quand vous voulez", "Jouez en ligne avec un ami"};
    Load loaded = load(source);
    ASSERT_NE(loaded.advert, nullptr) << loaded.error;
    const auto& creative = static_cast<HouseInterstitial&>(*loaded.advert).creative();
    EXPECT_EQ(french.count(creative.title), 1u) << creative.title;
    EXPECT_EQ(creative.picture->width, 720);
    EXPECT_EQ(creative.picture->height, 1280);
}

// The scene may free the panel itself (torn down at the end of the program while the advert is
// up): the advert then forgets it, and destroying the advert afterwards touches nothing freed.
TEST_P(HouseAdvertsTest, AnAdvertWhosePanelTheSceneFreedIsDestroyedSafely) {
    startService();
    HeadlessRunner runner(scene, 1.0 / 60, {1280, 720});
    ServicesClient client(scene.workQueue(), address());
    HouseAdverts source(scene, client);
    initialise(source);
    Load shown = load(source);
    ASSERT_NE(shown.advert, nullptr) << shown.error;
    shown.advert->show();
    runner.step();
    SceneObject* panel = scene.find(HouseInterstitial::PanelName);
    ASSERT_NE(panel, nullptr);
    // The panel is gone when this returns, so the canShow() check below runs with no frame in
    // between, and the panel pointer must not be used again.
    scene.destroyImmediately(*panel);
    EXPECT_FALSE(shown.advert->canShow());
    shown.advert->destroy();
    runner.step();
    EXPECT_EQ(scene.find(HouseInterstitial::PanelName), nullptr);
}

// The service is never started here, yet initialise must still report ready; only the load fails,
// with a null advert and a reason.
TEST_P(HouseAdvertsTest, ALoadWithoutTheServiceFailsWithItsReason) {
    ServicesClient client(scene.workQueue(), "http://127.0.0.1:9");  // discard port: nothing there
    HouseAdverts source(scene, client);
    initialise(source);
    const Load failed = load(source);
    EXPECT_EQ(failed.advert, nullptr);
    EXPECT_NE(failed.error.find("destination host"), std::string::npos) << failed.error;
}

TEST(HouseAdvertPicture, OnlyWholeBinaryPpmOrPngPicturesAreRead) {
    const std::string good = std::string("P6\n2 1\n255\n") + "\x01\x02\x03\x04\x05\x06";
    const auto sprite = readAdvertPicture(good, "x");
    ASSERT_NE(sprite, nullptr);
    // Each RGB triple gains an opaque alpha, so six bytes become eight.
    EXPECT_EQ(sprite->rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    // In order: the text form of PPM, five of the six pixel bytes, a zero width, a huge width with
    // no pixels behind it, and a PNG signature followed by junk.
    for (const std::string& bad :
         {std::string("P3\n2 1\n255\n123456"), good.substr(0, good.size() - 1),
          std::string("P6\n0 1\n255\n"), std::string("P6\n99999 1\n255\n"),
          std::string("\x89PNG\r\n\x1a\n not a whole picture")})
        EXPECT_EQ(readAdvertPicture(bad, "x"), nullptr);
    // An empty id is accepted as well as one of 32 characters, but two calls must agree.
    EXPECT_EQ(advertDeviceId().size() == 32 || advertDeviceId().empty(), true);
    EXPECT_EQ(advertDeviceId(), advertDeviceId());
}

INSTANTIATE_TEST_SUITE_P(Stores, HouseAdvertsTest, AllStores, storeName);

}  // namespace
}  // namespace platform::services
