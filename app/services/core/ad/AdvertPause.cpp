/*
 * Turns the first of four possible advert outcomes into one goOn call, by dropping all the
 * subscriptions before making it.
 */
#include "app/services/core/ad/AdvertPause.hpp"

#include "app/services/core/APIManager.hpp"
#include "app/services/core/ad/AdManager.hpp"
#include "app/services/core/ad/AdsModelEvent.hpp"

void AdvertPause::start(const std::string& location, std::function<void()> goOn) {
    _goOn = std::move(goOn);
    if (_subs.empty()) {
        for (const auto* type : {&AdsModelEvent::INTERSTIAL_HIDE, &AdsModelEvent::INTERSTIAL_FAIL,
                                 &AdsModelEvent::FREQUENCY_LIMIT, &AdsModelEvent::REQUEST_DONE}) {
            _subs.push_back(APIManager::dispatcher.addEventListener(*type, [this](pf::Event&) {
                // Later events of the same request find nobody listening.
                _subs.clear();
                // A copy is run, so that goOn may itself call start or cancel, which overwrite
                // _goOn, without destroying the function that is running.
                if (auto goOn = _goOn) goOn();
            }));
        }
    }
    APIManager::instance().adManager().showAd(location);
}

void AdvertPause::cancel() {
    _subs.clear();
    _goOn = nullptr;
}
