// The advertising service as the scene offers it: the program's source without adverts, and the
// scripted source that the game's advert tests drive.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene.hpp"

namespace platform {
namespace {

// Without adverts the program still gets its answers: initialising completes, and a load ends with
// a null advert and an error text.
TEST(Adverts, TheDefaultSourceInitialisesAndFailsEveryLoadInALaterFrame) {
    Log log{nullptr};
    Scene scene{&log};
    bool ready = false, answered = false;
    // Starts as a real advert so that the null found later must have come from the callback.
    std::shared_ptr<Interstitial> loaded = std::make_shared<ScriptedInterstitial>(true);
    std::string error;
    scene.adverts().initialise([&] { ready = true; });
    scene.adverts().loadInterstitial("unit",
                                     [&](std::shared_ptr<Interstitial> a, const std::string& e) {
                                         answered = true;
                                         loaded = std::move(a);
                                         error = e;
                                     });
    EXPECT_FALSE(ready);  // never inside the call
    EXPECT_FALSE(answered);
    // One step delivers both answers.
    scene.step(0.1);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(answered);
    EXPECT_EQ(loaded, nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(Adverts, AScriptedSourceAnswersOnCommandAndADestroyedAdvertStaysSilent) {
    Log log{nullptr};
    Scene scene{&log};
    ScriptedAdverts source;
    // The scene holds a plain pointer to this local source, so it is taken out again at the end,
    // before the source is destroyed.
    scene.setAdverts(&source);
    EXPECT_FALSE(source.finishInitialise());  // nothing pending
    bool ready = false;
    scene.adverts().initialise([&] { ready = true; });
    scene.adverts().setTestDevices({"0123456789ABCDEF0123456789ABCDEF"});
    // The scripted source runs the callback inside this call, with no scene step.
    EXPECT_TRUE(source.finishInitialise());
    EXPECT_TRUE(ready);

    std::vector<std::shared_ptr<Interstitial>> adverts;
    std::vector<std::string> errors;
    auto load = [&] {
        scene.adverts().loadInterstitial(
            "pub/unit", [&](std::shared_ptr<Interstitial> a, const std::string& e) {
                adverts.push_back(std::move(a));
                errors.push_back(e);
            });
    };
    load();
    load();
    load();
    EXPECT_EQ(source.pendingLoads(), 3u);
    // Loads are answered in the order they were asked for: the first can be shown, the second
    // loads but cannot be shown, and the third fails with a null advert.
    auto showable = source.finishLoad(true);
    auto blocked = source.finishLoad(false);
    EXPECT_TRUE(source.failLoad("no fill"));
    // With nothing pending the result is null and no callback runs, so the list stays at three.
    EXPECT_EQ(source.finishLoad(), nullptr);
    ASSERT_EQ(adverts.size(), 3u);
    EXPECT_EQ(adverts[0], showable);
    EXPECT_TRUE(adverts[0]->canShow());
    EXPECT_FALSE(adverts[1]->canShow());
    EXPECT_EQ(adverts[2], nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{"", "", "no fill"}));
    EXPECT_EQ(source.unitIds, (std::vector<std::string>{"pub/unit", "pub/unit", "pub/unit"}));

    int closed = 0;
    showable->closed.add([&] { ++closed; });
    showable->show();
    EXPECT_TRUE(showable->showRequested);
    showable->close();
    EXPECT_EQ(closed, 1);
    // After destroy, closing again no longer reaches the listener and the count stays at 1.
    showable->destroy();
    showable->close();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(showable->canShow());
    scene.setAdverts(nullptr);
}

}  // namespace
}  // namespace platform
