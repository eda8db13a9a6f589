// The desktop stand-in for the advert networks, shared by our four network layers: how the
// networks answer (fill, load time, support), and the clearly marked test adverts it draws
// above the app: a banner band, a full-screen advert with a close control, a more-apps page.
// While a full-screen advert is up, a touchable layer over the whole stage takes every touch.
// It answers the driver's "ads PUBLISHER KIND fill|nofill|fail" and "ad close".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/ScriptFacility.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace pf {

class Stage;

enum class AdKind { Banner, Interstitial, Video, MoreApps };
enum class AdFill { Fill, NoFill, Fail };
enum class BannerPlace { Top, Center, Bottom };

class AdSimulator : public ScriptFacility {
public:
    // The script commands it answers: "ads", "ad".
    ScriptOutcome runScriptCommand(const std::string& verb, const std::string& args) override;

    static AdSimulator& instance();

    // How a network ("admob", "heyzap", "vungle", "chartboost") answers from now on:
    // Fill: adverts load; NoFill: loads find no advert; Fail: loads end with an error, and a
    // network that can fail to show (Heyzap) fails to show what it had.
    void setFill(const std::string& network, AdKind kind, AdFill fill);
    AdFill fill(const std::string& network, AdKind kind) const;
    // Whether the network's SDK runs on this device (default: yes).
    void setSupported(const std::string& network, bool supported);
    bool supported(const std::string& network) const;
    // App seconds from a load request to its answer (default 0.5).
    void setLoadTime(double seconds);
    double loadTime() const { return _loadTime; }
    // Length of a test video (default 15 s); closing earlier watches less.
    void setVideoLength(double seconds);
    double videoLength() const { return _videoLength; }

    // Back to the defaults, and every test advert off the screen without notifying anyone.
    void reset();

    // Calls fn after `seconds` of app time, unless the owner has died by then: on the display
    // engine's clock, or without an engine on the next drain of the main-thread queue.
    void after(std::weak_ptr<const void> owner, double seconds, std::function<void()> fn);

    struct FullScreenAd {
        std::string label;               // "TEST AD · Heyzap interstitial"
        bool video = false;              // watched time counts up to videoLength
        std::vector<std::string> tiles;  // a more-apps page lists these
        // When it has been closed: the seconds watched and the video's length (0 for others).
        std::function<void(double watched, double length)> closed;
    };
    // Puts a full-screen advert over the app; false while another one is up.
    bool present(FullScreenAd ad);
    bool covering() const { return _full.has_value(); }
    std::string coveringLabel() const { return _full ? _full->ad.label : std::string(); }
    // What the close control does; false when nothing covers the app.
    bool closeCovering();

    // One banner band per network, the width of the stage.
    void showBanner(const std::string& network, const std::string& label, BannerPlace place,
                    bool visible, std::function<void()> tapped);
    void setBannerVisible(const std::string& network, bool visible);
    void removeBanner(const std::string& network);
    bool hasBanner(const std::string& network) const { return _banners.count(network) > 0; }
    // On screen and visible.
    bool bannerShown(const std::string& network) const;
    // The band's rectangle in canvas units, when the network has a banner.
    std::optional<Rect> bannerBounds(const std::string& network) const;

    // What screen readers call a test advert and its close control, in the app's language
    // (kept through reset). Unset, they go by the parts' names.
    void setAccessLabels(std::string advert, std::string close);

    static constexpr float BANNER_HEIGHT = 100;
    // Names of the drawn parts, for the driver's taps and dumps.
    static inline const std::string LAYER_NAME = "testAds";
    static inline const std::string BANNER_NAME = "testAdBanner";
    static inline const std::string FULL_SCREEN_NAME = "testAdFullScreen";
    static inline const std::string CLOSE_NAME = "testAdClose";

    // The driver's commands; the arguments are the rest of the line.
    ScriptOutcome adsCommand(const std::string& args);
    ScriptOutcome adCommand(const std::string& args);

private:
    AdSimulator();
    struct Banner {
        std::string label;
        BannerPlace place = BannerPlace::Bottom;
        bool visible = true;
        std::function<void()> tapped;
        std::weak_ptr<Sprite> view;
    };
    struct WatchClock;
    struct FullScreen {
        FullScreenAd ad;
        double length = 0;
        std::weak_ptr<Sprite> view;
        std::shared_ptr<WatchClock> clock;
    };
    // The layer above the app on the current stage, or nullptr without a display engine.
    Sprite* layer();
    void drawBanner(const std::string& network, Banner& banner);
    static void remove(const std::weak_ptr<Sprite>& view);
    void drawFullScreen(FullScreen& full);

    std::map<std::pair<std::string, AdKind>, AdFill> _fills;
    std::map<std::string, bool> _supported;
    double _loadTime = 0.5;
    double _videoLength = 15;
    std::string _advertLabel, _closeLabel;
    std::map<std::string, Banner> _banners;
    std::optional<FullScreen> _full;
    // The stage owns what is drawn: nothing of it outlives the display engine.
    std::weak_ptr<Sprite> _layer;
};

}  // namespace pf
