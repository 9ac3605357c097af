// The interstitial adverts between the menu and the match.
#include <utility>

#include "game/match/Game.h"
#include "game/menu/Menu.h"
#include "online/my_network_manager.hpp"
#include "platform/core/scene.hpp"

namespace varnel::online {

void MyNetworkManager::onStart() {
    startRoutine(StartAdvertsOnConsent());
    const auto handler = [this](void (MyNetworkManager::*receive)(ClientId, const std::string&)) {
        return [this, receive](ClientId sender, const std::string& payload) {
            (this->*receive)(sender, payload);
        };
    };
    messageHandlers = {{playGameMsgId, handler(&MyNetworkManager::OnRecievePlayGame)},
                       {playerNameMsgId, handler(&MyNetworkManager::OnRecieveClientName)},
                       {moveMsgId, handler(&MyNetworkManager::OnRecieveMove)},
                       {emojiMsgId, handler(&MyNetworkManager::OnRecieveEmoji)}};
    // Consent given in an earlier run: sign in at once. Given in this run: at the first online
    // attempt.
    signInAtStart = Consented();
    Setup();
}

platform::Routine MyNetworkManager::StartAdvertsOnConsent() {
    while (!Consented()) co_await platform::waitFrame();
    scene().adverts().initialise([this, alive = alive_] {
        if (!*alive) return;
        initialised_ = true;
        scene().adverts().setTestDevices(advertTestDevices);
        RequestInterstitial();
    });
}

void MyNetworkManager::RequestInterstitial() {
    DestroyInterstitial();
    if (!initialised_) return;  // the initialisation asks for the first advert itself
    const std::uint64_t request = ++request_;
    scene().adverts().loadInterstitial(
        advertUnitId,
        [this, alive = alive_, request](std::shared_ptr<platform::Interstitial> advert,
                                        const std::string& error) {
            const bool wanted = *alive && request == request_;
            if (advert != nullptr && (!wanted || !error.empty())) advert->destroy();
            if (!wanted) return;
            if (advert == nullptr || !error.empty()) {
                // Not tried again until the next advert use has ended; said once until an
                // advert loads again.
                if (!std::exchange(loadFailureLogged_, true))
                    Log("advert failed to load: " + error);
                return;
            }
            loadFailureLogged_ = false;
            interstitial = std::move(advert);
            subscriptions_ = {interstitial->opened.add([this] { onScreen_ = true; }),
                              interstitial->closed.add([this] { HandleOnAdClosed(); })};
            failedSubscription_ = interstitial->showFailed.add([this](const std::string& why) {
                if (onScreen_) return;
                Log("advert could not be shown: " + why);
                EndUse(use_);
            });
        });
}

void MyNetworkManager::DestroyInterstitial() {
    if (interstitial == nullptr) return;
    // The handlers go before the advert does, so nothing it signals while being destroyed ends a
    // use here.
    interstitial->opened.remove(subscriptions_[0]);
    interstitial->closed.remove(subscriptions_[1]);
    interstitial->showFailed.remove(failedSubscription_);
    interstitial->destroy();
    interstitial.reset();
}

void MyNetworkManager::ShowInterstitial(bool toMenu) {
    // A second hand-over while an advert is up is the back key during it: the advert closes
    // and play goes on where the player was going (into the match, or to the menu).
    if (showingAd) {
        Log("the back key closed the advert");
        EndUse(use_);
        return;
    }
    go2Menu = toMenu;
    if (interstitial != nullptr && interstitial->canShow()) {
        showingAd = true;
        onScreen_ = false;
        const std::uint64_t use = ++use_;
        interstitial->show();
        startRoutine(OpenTimeout(use));
        return;
    }
    Log(interstitial == nullptr ? "advert is null" : "advert not loaded");
    ContinueAfterAd();
}

platform::Routine MyNetworkManager::OpenTimeout(std::uint64_t use) {
    co_await platform::waitSeconds(kAdvertOpenTimeout);
    // The wait ends nothing if a later advert is showing, if this use has ended, or if the advert
    // opened in time.
    if (use != use_ || !showingAd || onScreen_) co_return;
    Log("advert did not open; going on without it");
    EndUse(use);
}

void MyNetworkManager::HandleOnAdClosed() {
    // A close after the time-out belongs to a use that has ended already.
    EndUse(use_);
}

void MyNetworkManager::EndUse(std::uint64_t use) {
    // After a time-out showingAd is false, so a late close or failure does not start the match a
    // second time.
    if (showingAd && use == use_) ContinueAfterAd();
}

void MyNetworkManager::ContinueAfterAd() {
    // Cleared first so that another end of the same use is ignored; the request then releases the
    // used advert before play goes on.
    showingAd = false;
    RequestInterstitial();
    if (!go2Menu) {
        gameScript->StartGame();
    } else {
        menuScript->object().setActive(true);
        menuScript->BackButtonPressed();
    }
}

}  // namespace varnel::online
