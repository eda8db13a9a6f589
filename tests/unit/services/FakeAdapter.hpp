// An advert adapter that records what the ad manager asks of it.
#pragma once

#include <string>
#include <vector>

#include "app/services/core/ad/IAdModel.hpp"

// Turns the show, cache, destroy, visibility and start calls into texts in call order, so a test
// can compare whole sequences: showBanner("x", true) adds "banner x forced", and with false
// "banner x". Setting inited to false plays an adapter that is not ready; calls are still recorded
// then.
class FakeAdapter : public IAdModel {
public:
    bool inited = true;
    std::vector<std::string> calls;

    bool isInitialized() const override { return inited; }
    void showInterstitial(const std::string& l, bool f) override { record("interstitial", l, f); }
    void showBanner(const std::string& l, bool f) override { record("banner", l, f); }
    void showVideo(const std::string& l, bool f) override { record("video", l, f); }
    void showIncentiveVideo() override { calls.push_back("incentive"); }
    void cacheAd(const std::string& l) override { calls.push_back("cache " + l); }
    void destroyBanner() override { calls.push_back("destroyBanner"); }
    void ToggleVisible(bool v) override { calls.push_back(v ? "visible" : "hidden"); }
    void start() override { calls.push_back("start"); }

private:
    void record(const char* what, const std::string& l, bool forced) {
        calls.push_back(std::string(what) + " " + l + (forced ? " forced" : ""));
    }
};
