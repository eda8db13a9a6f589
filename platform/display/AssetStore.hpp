// The picture store: loads a folder of the install directory (single pictures and atlases,
// an atlas being a JSON of named regions beside its page picture) and hands out pictures by
// name and by name prefix. A folder may hold the set at several densities, one subfolder
// each ("1x", "1.5x", ...: pixels per canvas unit); the store takes the one nearest above
// the screen's scale. Pages are decoded off the main thread when they are needed: the first
// screen's before the loading counts as done, the others when asked for or, in a window,
// ahead in the order they will be needed, each uploaded in bands and then freed on the CPU.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Texture.hpp"
#include "platform/events/Subscription.hpp"

namespace pf {

class AssetStore {
public:
    // Picture names: a name ending in '*' stands for every picture beginning with the rest.
    using Names = std::vector<std::string>;
    // What to decode first, and then in what order.
    struct Plan {
        Names first;               // before the loading counts as done; empty: everything
        std::vector<Names> later;  // ahead of need, group by group (in a window)
    };
    // How a wait for pictures is met. Blocking: at once, the decodes running in parallel
    // while the caller waits (headless, on a virtual clock, a run must not depend on the
    // workers' speed; nothing is decoded ahead there, so that no page no screen shows is
    // held). Async: when they come, decoding ahead after the first screen. Auto: blocking
    // headless or without a device, else async.
    enum class Waits { Auto, Blocking, Async };

    AssetStore();
    ~AssetStore();

    void setVerbose(bool on) { _verbose = on; }
    static void setWaits(Waits w);
    // Device pixels per canvas unit that the density set is chosen for; 0 (the default):
    // the current device's screen fitted with no border around the current stage.
    static void setScreenScale(float s);
    static float screenScale();
    // Of the folder names ("1x", "1.5x", "2x", ...), the set nearest above `scale`, else the
    // largest; "" when none is a density name.
    static std::string chooseDensity(const std::vector<std::string>& folders, float scale);

    // Queues the files of an install-folder directory (or of its chosen density subfolder)
    // and loads them. `progress` receives the loaded fraction after each step; exactly 1
    // once, when every page has been checked whole (signature, size, checksums: a missing,
    // corrupt, truncated or oversized page is found now) and the pages of `plan.first` are
    // decoded and ready to draw. A file that fails is logged with its path, and the fraction
    // then never reaches 1.
    void loadFolder(const std::string& relativeDir, std::function<void(double)> progress,
                    Plan plan = {});

    // Calls `ready` (main thread) once every picture named has its pixels ready to draw, at
    // once when they have. A page that cannot be decoded is logged and counts as ready (its
    // pictures draw nothing). Cancelled when the handle goes.
    Subscription whenReady(const Names& names, std::function<void()> ready);
    bool isReady(const Names& names) const;
    // Whether any of those pictures is on a page still to be fetched (where pages stream in
    // after the start, as on the web).
    bool isArriving(const Names& names) const;

    // nullptr when the store has no picture of that name.
    TexturePtr getTexture(const std::string& name) const;
    // Every picture whose name begins with the prefix, in name order ignoring letter case.
    std::vector<TexturePtr> getTextures(const std::string& prefix) const;
    std::vector<std::string> getTextureNames(const std::string& prefix) const;
    void addTexture(const std::string& name, TexturePtr texture);
    std::size_t size() const { return _textures.size(); }

    // Registers an atlas from its JSON text and its page (pixels there or to come); false
    // when the JSON is unusable.
    bool addAtlas(const std::string& json, std::shared_ptr<TextureData> picture,
                  const std::string& sourcePath);

private:
    struct Shared;
    struct Page;
    struct Job;
    struct Waiter;
    struct Progress;

    std::vector<std::size_t> pagesOf(const Names& names) const;
    bool pageDone(std::size_t page) const;
    bool waitedFor(std::size_t page) const;
    void checked(std::size_t page);
    void startDecode(std::size_t page);
    void decoded(std::size_t page);
    void pageReady(std::size_t page);
    void decodeAhead();
    void report();
    static bool blocking();

    std::shared_ptr<Shared> _shared;
    std::map<std::string, TexturePtr> _textures;
    std::vector<std::unique_ptr<Page>> _pages;
    std::vector<std::unique_ptr<Waiter>> _waiters;
    std::shared_ptr<Progress> _progress;
    std::vector<std::size_t> _aheadOrder;  // pages to decode ahead, in order
    int _aheadRunning = 0;
    bool _aheadStarted = false;
    std::uint64_t _nextWaiter = 1;
    bool _verbose = false;
};

}  // namespace pf
