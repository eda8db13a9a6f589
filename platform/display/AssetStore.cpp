/*
 * Loads a folder of pictures and atlases as pages, checks and decodes them on worker threads, and
 * registers their textures by name. loadFolder gives each new page a job whose outcome comes back
 * through the main-thread queue to checked, which registers the textures; decoded then hands over
 * the pixels and starts the upload. pageReady counts the progress and releases the waits that
 * whenReady recorded. Workers write only to their Job, while page states, waiters and progress
 * change on the main thread. Completions carry page indices, so _pages may grow but must not be
 * reordered or shortened.
 */
#include "platform/display/AssetStore.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#ifdef __linux__
#include <sched.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/SdlRenderer.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/ViewPortFit.hpp"
#include "platform/media/PngCodec.hpp"

namespace pf {
namespace {
std::string lower(std::string s) {
    // tolower is undefined for negative values, so a char above 127 has to go through unsigned
    // char first.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
bool endsWith(const std::string& s, const std::string& suffix) {
    // The size test comes first because the subtraction below is unsigned and would wrap for a
    // string shorter than the suffix.
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
// Cuts at the last dot only: "a.b.png" gives "a.b", and a name without a dot comes back whole.
std::string stem(const std::string& file) {
    const auto dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// The largest page or picture the store decodes: its header is refused above this, before
// anything is allocated for it.
constexpr std::uint64_t MAX_PICTURE_PIXELS = 4096ull * 4096ull;

// Lets unique_ptr own SDL surfaces, so early returns and dropped jobs free their pixels.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Reads and decodes an install-folder picture straight into the surface the renderers upload
// from; any thread. Nothing, with the reason in `error`, when it cannot.
SurfacePtr decodeBytes(const std::string& bytes, const std::string& path, std::string* error);
SurfacePtr decodePicture(const std::string& path, std::string* error) {
    const auto bytes = Files::readInstallFile(path);
    if (!bytes) {
        // Callers that have no use for the reason pass a null `error`.
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    return decodeBytes(*bytes, path, error);
}
SurfacePtr decodeBytes(const std::string& bytes, const std::string& path, std::string* error) {
    SurfacePtr surface;
    // The surface is created only once the decoder knows the size. Its own pitch is passed back
    // because SDL may pad rows, so a row's length need not equal width times four.
    const PngCodec::Target intoSurface = [&surface](int width, int height,
                                                    std::size_t* pitch) -> std::uint8_t* {
        surface.reset(
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!surface) return nullptr;
        *pitch = static_cast<std::size_t>(surface->pitch);
        return static_cast<std::uint8_t*>(surface->pixels);
    };
    // On failure a partly filled surface may exist already; returning nullptr lets SurfacePtr free
    // it.
    if (!PngCodec::decodePngInto(bytes, intoSurface, MAX_PICTURE_PIXELS)) {
        if (error) *error = "cannot decode " + path;
        return nullptr;
    }
    return surface;
}

// "btn_*" compares the first four characters, so it matches "btn_ok" but not "btn". A lone "*"
// compares none and matches every name; without a star the names must be equal, letter case
// included.
bool matches(const std::string& pattern, const std::string& name) {
    if (!pattern.empty() && pattern.back() == '*')
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return name == pattern;
}

#ifdef __GLIBC__
// Decoded pages are large and stay on the CPU only until they are uploaded. After the first is
// freed, glibc would raise its mapping threshold to that size and keep the next pages' memory
// in its heaps once they are freed; a fixed threshold maps each and gives it back.
const bool g_pagesMapped = mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;
#endif

AssetStore::Waits g_waits = AssetStore::Waits::Auto;
// Zero means that no scale was forced and screenScale works it out from the device and stage.
float g_scale = 0;

// The renderer pages are uploaded to ahead of drawing: the device's, when there is one.
SDL_Renderer* deviceRenderer() {
    Device* d = Device::current();
    return d && d->renderer() ? sdlRenderer(d->renderer()) : nullptr;
}

// Workers that decode ahead: one core is left to the main thread.
int aheadWorkers() {
    // hardware_concurrency may return 0 when the count is unknown; the max at the end still leaves
    // one worker.
    int cores = static_cast<int>(std::thread::hardware_concurrency());
#ifdef __linux__
    // The affinity mask counts the cores this process may run on, which can be fewer than the
    // machine has: pinned to 2 of 8 cores, it gets one worker instead of seven.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
#endif
    return std::max(1, cores - 1);
}
}  // namespace

// Lets worker completions find out whether the store still exists.
struct AssetStore::Shared {
    // Null once the store is destroyed. Completions hold this struct weakly, then test the pointer
    // before they call into the store.
    AssetStore* store;
};

// One worker's task: a page read and checked (and decoded, when wanted), or decoded. Waits
// that block take its outcome directly; its posted completion then finds it taken.
struct AssetStore::Job {
    // Guards `done` and `taken`. The worker fills the result fields without the lock, before
    // finish(); a main-thread reader must first get true from take(), whose lock makes those
    // writes visible.
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool taken = false;
    bool ok = false;
    int width = 0, height = 0;
    SurfacePtr surface;
    std::string error;

    void finish() {
        {
            // Set under the lock, so that a waiter between testing `done` and going to sleep
            // cannot miss the notification.
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        cv.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [this] { return done; });
    }
    // Main thread: true the first time only.
    bool take() {
        // A finished job can be reached twice, by a blocking wait and by its posted completion.
        // Whichever comes first gets true and handles the result; the other must leave the page
        // alone.
        std::lock_guard<std::mutex> lock(mutex);
        if (!done || taken) return false;
        taken = true;
        return true;
    }
};

struct AssetStore::Page {
    // A page goes from Checking to Idle, Decoding, Uploading and Ready. Uploading is skipped when
    // waits block or there is no renderer, and Failed can follow Checking or Decoding. Ready and
    // Failed are the two final states.
    enum class State { Checking, Idle, Decoding, Uploading, Ready, Failed };
    std::string path;      // the picture, below the install folder
    std::string jsonPath;  // its atlas description; empty for a single picture
    // Kept from loadFolder until checked() has registered the regions, then cleared.
    std::string json;
    // The region names of an atlas, or the one file stem of a single picture. Known before the
    // check ends, so pagesOf can find a page whose textures are not registered yet.
    std::vector<std::string> names;
    // Decoded together with its check, and worth two progress steps instead of one.
    bool first = false;
    bool ahead = false;  // being decoded ahead of need
    // Fetched on its first read (the web streams pages in after the start): checked when it is
    // decoded, its size taken from the build's index until then.
    bool later = false;
    State state = State::Checking;
    // Null until the check has succeeded.
    std::shared_ptr<TextureData> data;
    // The check or decode in flight; null once its result has been taken.
    std::shared_ptr<Job> job;
};

struct AssetStore::Waiter {
    // Identifies the waiter for cancelling, since its position in the vector shifts as others are
    // erased.
    std::uint64_t id;
    std::vector<std::size_t> pages;
    std::function<void()> ready;
};

struct AssetStore::Progress {
    // One step for the check of each page, and one more for each first page when it is ready to
    // draw.
    std::size_t steps = 0, done = 0;
    bool failed = false, reported = false;
    std::function<void(double)> cb;
};

AssetStore::AssetStore() : _shared(std::make_shared<Shared>(Shared{this})) {}
AssetStore::~AssetStore() {
    // A job may finish after this. Its completion finds either an expired weak pointer or this
    // null, and does nothing.
    _shared->store = nullptr;
}

void AssetStore::setWaits(Waits w) {
    g_waits = w;
}

bool AssetStore::blocking() {
    // An explicit choice wins over both the environment variable and the device.
    if (g_waits != Waits::Auto) return g_waits == Waits::Blocking;
    // Tests run the headless app with a window's waits: CUPIDORE_PICTURE_WAITS=async.
    static const bool async = [] {
        const char* v = std::getenv("CUPIDORE_PICTURE_WAITS");
        return v && std::string(v) == "async";
    }();
    if (async) return false;
    Device* d = Device::current();
    return !d || d->headless();
}

void AssetStore::setScreenScale(float s) {
    g_scale = s;
}

float AssetStore::screenScale() {
    // A forced scale is returned as it is, without looking at the device or stage.
    if (g_scale > 0) return g_scale;
    Device* d = Device::current();
    DisplayEngine* e = DisplayEngine::current();
    // Without a device, an engine or a stage of positive size there is nothing to fit, and the
    // scale falls back to 1. This also keeps the division by the width below from meeting zero.
    if (!d || !e || e->stage()->stageWidth() <= 0 || e->stage()->stageHeight() <= 0) return 1.0f;
    // The scale the canvas is drawn at: it covers a screen of its shape, and is fitted whole
    // into any other.
    const float w = e->stage()->stageWidth();
    // A 400 by 800 stage on an 800 by 1600 screen is fitted 800 wide, and 800 / 400 gives a scale
    // of 2.
    const Rect fitted = ViewPortFit::fit(
        {0, 0, w, e->stage()->stageHeight()},
        {0, 0, static_cast<float>(d->screenWidth()), static_cast<float>(d->screenHeight())});
    return fitted.width / w;
}

// One pass keeps two candidates: the smallest density not below `scale`, and the largest of them
// all. With "1x", "1.5x" and "2x", a scale of 1.2 takes "1.5x", while a scale of 3 finds nothing
// above it and takes "2x".
std::string AssetStore::chooseDensity(const std::vector<std::string>& folders, float scale) {
    std::string above, largest;
    double aboveScale = 0, largestScale = 0;
    for (const auto& f : folders) {
        // Needs at least one character before the "x", so a folder named just "x" is passed over.
        if (f.size() < 2 || f.back() != 'x') continue;
        const std::string number = f.substr(0, f.size() - 1);
        char* end = nullptr;
        const double s = std::strtod(number.c_str(), &end);
        // strtod must have used up the whole text, so "2ax" or "max" is not taken for a density.
        if (end != number.c_str() + number.size() || !(s > 0)) continue;
        if (s > largestScale) {
            largestScale = s;
            largest = f;
        }
        // The small tolerance keeps rounding from forcing the next larger set: at a scale of
        // 2.0005, "2x" still qualifies.
        if (s >= scale - 1e-3 && (above.empty() || s < aboveScale)) {
            aboveScale = s;
            above = f;
        }
    }
    return above.empty() ? largest : above;
}

TexturePtr AssetStore::getTexture(const std::string& name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second;
}

std::vector<std::string> AssetStore::getTextureNames(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& [n, t] : _textures) {
        if (n.compare(0, prefix.size(), prefix) == 0) names.push_back(n);
    }
    // The map yields names in byte order, capitals before small letters, so they are sorted again
    // by their lowercase form. Being stable, the sort keeps the map's order for names that differ
    // only in case, and the result is the same on each call.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return lower(a) < lower(b);
    });
    return names;
}

std::vector<TexturePtr> AssetStore::getTextures(const std::string& prefix) const {
    std::vector<TexturePtr> out;
    // at() finds every name here, since the names were just read from the same map.
    for (const auto& n : getTextureNames(prefix)) out.push_back(_textures.at(n));
    return out;
}

void AssetStore::addTexture(const std::string& name, TexturePtr texture) {
    // A name already present is replaced, by a later page as well as by a direct call.
    _textures[name] = std::move(texture);
}

bool AssetStore::addAtlas(const std::string& json, std::shared_ptr<TextureData> picture,
                          const std::string& sourcePath) {
    // With exceptions turned off, malformed text gives a discarded value, which is tested next.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("regions") ||
        !doc["regions"].is_object()) {
        log("AssetStore: not an atlas description: " + sourcePath);
        return false;
    }
    const double scale = doc.value("scale", 1.0);
    if (!(scale > 0 && scale < 100)) {
        log("AssetStore: bad atlas scale in " + sourcePath);
        return false;
    }
    // Regions are gathered aside and merged only after the last one has passed, so a bad region
    // leaves the store's textures as they were.
    std::map<std::string, TexturePtr> found;
    for (const auto& [name, r] : doc["regions"].items()) {
        if (!r.is_object()) continue;
        // The defaults of -1 and 0 make a region with a missing field fail the bounds test below.
        const int x = r.value("x", -1), y = r.value("y", -1), w = r.value("w", 0),
                  h = r.value("h", 0);
        // On a page 256 wide, x = 200 with w = 56 just fits; w = 57 would reach 257 and rejects
        // the whole atlas.
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > picture->width() ||
            y + h > picture->height()) {
            log("AssetStore: region \"" + name + "\" lies outside its picture in " + sourcePath);
            return false;
        }
        // The regions share one TextureData, so the page's pixels are held once however many names
        // it carries.
        auto t =
            std::make_shared<Texture>(picture, PixelRect{x, y, w, h}, static_cast<float>(scale));
        t->setName(name);
        found[name] = std::move(t);
    }
    for (auto& [n, t] : found) _textures[n] = std::move(t);
    if (_verbose)
        log("AssetStore: atlas " + sourcePath + " with " + std::to_string(found.size()) +
            " pictures");
    return true;
}

void AssetStore::loadFolder(const std::string& relativeDir, std::function<void(double)> progress,
                            Plan plan) {
    std::string folder = relativeDir;
    // When no subfolder has a density name, the folder itself is loaded.
    const auto density = chooseDensity(Files::listInstallSubdirs(relativeDir), screenScale());
    if (!density.empty()) folder += "/" + density;
    const auto files = Files::listInstallDir(folder);
    // An atlas is a JSON naming its picture; that picture is then not a single picture.
    const std::size_t firstNew = _pages.size();
    std::vector<std::string> atlasImages;
    bool brokenDescription = false;
    for (const auto& f : files) {
        if (!endsWith(lower(f), ".json")) continue;
        const auto text = Files::readInstallFile(folder + "/" + f);
        const auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (!text || doc.is_discarded() || !doc.is_object() || !doc.contains("image") ||
            !doc["image"].is_string()) {
            log("AssetStore: cannot read atlas " + folder + "/" + f);
            // The other files still load, but the failure is remembered so that the progress
            // cannot reach 1. A picture meant for this atlas is not excluded below and loads as a
            // single picture.
            brokenDescription = true;
            continue;
        }
        auto page = std::make_unique<Page>();
        const std::string image = doc["image"].get<std::string>();
        page->path = folder + "/" + image;
        page->jsonPath = folder + "/" + f;
        page->json = *text;
        if (doc.contains("regions") && doc["regions"].is_object())
            for (const auto& [name, r] : doc["regions"].items()) page->names.push_back(name);
        _pages.push_back(std::move(page));
        atlasImages.push_back(image);
    }
    for (const auto& f : files) {
        if (!endsWith(lower(f), ".png")) continue;
        // With a ui.json that names ui.png, ui.png is already a page by now and must not become a
        // second one.
        if (std::find(atlasImages.begin(), atlasImages.end(), f) != atlasImages.end()) continue;
        auto page = std::make_unique<Page>();
        page->path = folder + "/" + f;
        page->names.push_back(stem(f));
        _pages.push_back(std::move(page));
    }
    // A broken description counts as one file, so that a folder holding nothing else is not taken
    // for an empty one.
    const std::size_t count = _pages.size() - firstNew + (brokenDescription ? 1 : 0);
    if (_verbose) log("AssetStore: loading " + std::to_string(count) + " files from " + folder);
    if (count == 0) {
        log("AssetStore: nothing to load in " + relativeDir);
        return;
    }

    // The first screen's pages are decoded with their check; the others wait for need.
    std::size_t firstPages = 0;
    for (std::size_t i = firstNew; i < _pages.size(); ++i) {
        auto& p = *_pages[i];
        // An empty plan.first makes every new page a first page. Otherwise one matching name is
        // enough to bring in the whole page, since a page is decoded as a unit.
        p.first = plan.first.empty() ||
                  std::any_of(plan.first.begin(), plan.first.end(), [&](const std::string& n) {
                      return std::any_of(p.names.begin(), p.names.end(),
                                         [&](const std::string& m) { return matches(n, m); });
                  });
        firstPages += p.first ? 1 : 0;
    }
    // Groups are queued in the plan's order. First pages, pages of earlier loads and pages already
    // queued are left out, so a page named by two groups keeps its earlier place.
    for (const auto& group : plan.later)
        for (std::size_t i : pagesOf(group))
            if (i >= firstNew && !_pages[i]->first &&
                std::find(_aheadOrder.begin(), _aheadOrder.end(), i) == _aheadOrder.end())
                _aheadOrder.push_back(i);
    // Pages that no group named go last, in the order they were found.
    for (std::size_t i = firstNew; i < _pages.size(); ++i)
        if (!_pages[i]->first &&
            std::find(_aheadOrder.begin(), _aheadOrder.end(), i) == _aheadOrder.end())
            _aheadOrder.push_back(i);

    _progress = std::make_shared<Progress>();
    // Five pages of which two are first give seven steps, so the first page checked reports 1/7.
    _progress->steps = (_pages.size() - firstNew) + firstPages;
    _progress->failed = brokenDescription;
    _progress->cb = std::move(progress);
    std::weak_ptr<Shared> weak = _shared;
    for (std::size_t i = firstNew; i < _pages.size(); ++i) {
        auto& p = *_pages[i];
        auto job = std::make_shared<Job>();
        p.job = job;
        auto token = MainThreadQueue::instance().beginWork();
        // A page still to be fetched is checked when it is decoded: nothing to read now.
        if (const auto later = p.first ? std::nullopt : Files::arrivesLater(p.path)) {
            // The size comes from the listing, so textures can be registered before the file has
            // arrived. The job is finished on the spot, yet its completion is posted like a
            // worker's, so both kinds of page pass through checked().
            p.later = true;
            job->width = later->width;
            job->height = later->height;
            job->ok = true;
            job->finish();
            MainThreadQueue::instance().post(
                [weak, i]() {
                    auto shared = weak.lock();
                    if (AssetStore* self = shared ? shared->store : nullptr) self->checked(i);
                },
                std::move(token));
            continue;
        }
        // The thread gets a copy of the path and shares the job. It must not touch the Page or the
        // store, which the main thread may change or destroy meanwhile.
        std::thread([job, path = p.path, decode = p.first, weak, i,
                     token = std::move(token)]() mutable {
            const auto bytes = Files::readInstallFile(path);
            if (!bytes) {
                job->error = "cannot read " + path;
            } else if (decode) {
                // The decoder checks the whole file as it goes (each chunk's CRC included).
                job->surface = decodeBytes(*bytes, path, &job->error);
                if (job->surface) {
                    job->width = job->surface->w;
                    job->height = job->surface->h;
                }
            } else if (!PngCodec::checkStructure(*bytes, MAX_PICTURE_PIXELS, &job->width,
                                                 &job->height)) {
                job->error = "cannot decode " + path;
            }
            job->ok = job->error.empty();
            // Must come before the post: take() refuses a job that is not done, and the completion
            // would then be lost.
            job->finish();
            MainThreadQueue::instance().post(
                [weak, i]() {
                    auto shared = weak.lock();
                    if (AssetStore* self = shared ? shared->store : nullptr) self->checked(i);
                },
                std::move(token));
        }).detach();
    }
    if (brokenDescription) report();
}

// Indices come out in ascending order, each page once, even if several names match it. Names that
// match no page add nothing, so a wait for unknown names is met at once.
std::vector<std::size_t> AssetStore::pagesOf(const Names& names) const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        const auto& p = *_pages[i];
        const bool wanted = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return std::any_of(p.names.begin(), p.names.end(),
                               [&](const std::string& m) { return matches(n, m); });
        });
        if (wanted) out.push_back(i);
    }
    return out;
}

bool AssetStore::waitedFor(std::size_t page) const {
    return std::any_of(_waiters.begin(), _waiters.end(), [page](const auto& w) {
        return std::find(w->pages.begin(), w->pages.end(), page) != w->pages.end();
    });
}

// Failed counts as done; otherwise a wait for a broken page would never end.
bool AssetStore::pageDone(std::size_t page) const {
    const auto s = _pages[page]->state;
    return s == Page::State::Ready || s == Page::State::Failed;
}

bool AssetStore::isArriving(const Names& names) const {
    const auto pages = pagesOf(names);
    return std::any_of(pages.begin(), pages.end(),
                       [this](std::size_t i) { return _pages[i]->later && !pageDone(i); });
}

bool AssetStore::isReady(const Names& names) const {
    const auto pages = pagesOf(names);
    return std::all_of(pages.begin(), pages.end(), [this](std::size_t i) { return pageDone(i); });
}

// Takes the outcome of a page's check, either from the posted completion or early from a blocking
// whenReady. The state test and take() turn the second arrival away.
void AssetStore::checked(std::size_t i) {
    auto& p = *_pages[i];
    auto job = p.job;
    if (p.state != Page::State::Checking || !job || !job->take()) return;
    p.job.reset();
    bool ok = job->ok;
    if (ok) {
        const std::string path = p.path;
        // The textures need only the size now; the pixels follow later. The function that decodes
        // the file holds its own copy of the path, so it does not depend on the Page, and
        // release() passes ownership of the surface to its caller.
        p.data = std::make_shared<TextureData>(
            job->width, job->height, [path] { return decodePicture(path, nullptr).release(); });
        if (!p.jsonPath.empty()) {
            ok = addAtlas(p.json, p.data, p.jsonPath);
        } else {
            auto t = std::make_shared<Texture>(p.data);
            t->setName(p.names.front());
            addTexture(p.names.front(), std::move(t));
            if (_verbose) log("AssetStore: picture " + p.path);
        }
    } else {
        log("AssetStore: " + job->error);
    }
    p.json.clear();
    if (!ok) {
        // The page is finished without pixels: pageReady releases whoever waits for it, and the
        // failed flag stops further progress reports.
        p.state = Page::State::Failed;
        _progress->failed = true;
        pageReady(i);
        return;
    }
    ++_progress->done;
    p.state = Page::State::Idle;
    // A first page arrives with its pixels. Its job is already taken and reset, so decoded() skips
    // the job and goes straight on to the upload.
    if (job->surface) {
        p.state = Page::State::Decoding;
        p.data->provide(job->surface.release());
        decoded(i);
    } else {
        // A wait that began during the check could not start the decode, because startDecode acts
        // only on Idle pages. It is started here instead.
        if (waitedFor(i)) startDecode(i);
    }
    report();
}

// Does nothing unless the page is Idle, so callers can pass pages in other states without decoding
// them twice.
void AssetStore::startDecode(std::size_t i) {
    auto& p = *_pages[i];
    if (p.state != Page::State::Idle) return;
    p.state = Page::State::Decoding;
    auto job = std::make_shared<Job>();
    p.job = job;
    std::weak_ptr<Shared> weak = _shared;
    auto token = MainThreadQueue::instance().beginWork();
    std::thread([job, path = p.path, weak, i, token = std::move(token)]() mutable {
        job->surface = decodePicture(path, &job->error);
        job->ok = job->surface != nullptr;
        job->finish();
        MainThreadQueue::instance().post(
            [weak, i]() {
                auto shared = weak.lock();
                if (AssetStore* self = shared ? shared->store : nullptr) self->decoded(i);
            },
            std::move(token));
    }).detach();
}

// Reached with a job after startDecode, or without one when checked() has already provided the
// pixels.
void AssetStore::decoded(std::size_t i) {
    auto& p = *_pages[i];
    if (p.state != Page::State::Decoding) return;
    if (auto job = p.job) {
        if (!job->take()) return;
        p.job.reset();
        // Matters above all for pages fetched later, whose size came from the listing. Atlas
        // regions were checked against that size, so a picture of another size could leave them
        // outside it.
        if (job->surface &&
            (job->surface->w != p.data->width() || job->surface->h != p.data->height())) {
            log("AssetStore: " + p.path + " is not of the size it was listed with");
            job->surface.reset();
            p.state = Page::State::Failed;
        } else if (job->surface) {
            p.data->provide(job->surface.release());
        } else {
            log("AssetStore: " + job->error);
            p.state = Page::State::Failed;
        }
    }
    // The slot is given back on failure too; otherwise each bad page would leave one worker fewer
    // for decoding ahead.
    if (p.ahead) {
        p.ahead = false;
        --_aheadRunning;
    }
    if (p.state == Page::State::Failed) {
        // Neither a failed page nor one without a renderer has anything to upload, so both are
        // finished here.
        pageReady(i);
    } else if (SDL_Renderer* renderer = deviceRenderer(); !renderer) {
        pageReady(i);
    } else if (blocking()) {
        // Uploaded at once (a copy, for the software renderer), so only the renderer holds it.
        p.data->textureFor(renderer);
        pageReady(i);
    } else {
        // Set before the upload starts, because its completion calls pageReady, which moves the
        // state on to Ready.
        p.state = Page::State::Uploading;
        std::weak_ptr<Shared> weak = _shared;
        p.data->uploadAhead(
            renderer,
            [weak, i] {
                auto shared = weak.lock();
                if (AssetStore* self = shared ? shared->store : nullptr) self->pageReady(i);
            },
            p.first || waitedFor(i));
    }
    // Fills the slot that this page may just have freed.
    decodeAhead();
}

void AssetStore::pageReady(std::size_t i) {
    auto& p = *_pages[i];
    if (p.state != Page::State::Failed) p.state = Page::State::Ready;
    // The second step of a first page. A failed one is not counted, so the fraction stays below 1.
    if (p.first && p.state == Page::State::Ready) {
        ++_progress->done;
        report();
    }
    // Callbacks are collected and run after the loop, since one may call whenReady or drop a
    // Subscription and so change _waiters in the middle of the iteration.
    std::vector<std::function<void()>> due;
    for (auto it = _waiters.begin(); it != _waiters.end();) {
        const auto& w = **it;
        if (std::all_of(w.pages.begin(), w.pages.end(),
                        [this](std::size_t n) { return pageDone(n); })) {
            due.push_back(std::move((*it)->ready));
            it = _waiters.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& f : due)
        if (f) f();
}

void AssetStore::report() {
    // The local copy keeps this Progress alive if the callback starts another load, which replaces
    // _progress.
    auto prog = _progress;
    if (!prog || prog->failed || prog->reported) return;
    if (prog->done < prog->steps) {
        if (prog->cb) prog->cb(static_cast<double>(prog->done) / static_cast<double>(prog->steps));
        return;
    }
    // Set before the callback, so that a report made from inside it, or a later one, cannot
    // deliver 1 again.
    prog->reported = true;
    if (prog->cb) prog->cb(1.0);
    // The rest decode ahead from the next turn, once the first screen has been drawn.
    if (!blocking()) {
        std::weak_ptr<Shared> weak = _shared;
        MainThreadQueue::instance().post([weak] {
            auto shared = weak.lock();
            if (AssetStore* self = shared ? shared->store : nullptr) {
                self->_aheadStarted = true;
                self->decodeAhead();
            }
        });
    }
}

void AssetStore::decodeAhead() {
    if (!_aheadStarted || blocking()) return;
    // Worked out once; later changes to the process's affinity are not followed.
    static const int workers = aheadWorkers();
    while (_aheadRunning < workers && !_aheadOrder.empty()) {
        const std::size_t i = _aheadOrder.front();
        _aheadOrder.erase(_aheadOrder.begin());
        auto& p = *_pages[i];
        // A page that was asked for in the meantime has left Idle and simply drops out of the
        // order.
        if (p.state != Page::State::Idle) continue;
        startDecode(i);
        // Marked so that decoded() knows to give the slot back; its completion comes through the
        // queue and cannot run before this line.
        p.ahead = true;
        ++_aheadRunning;
    }
}

// Either calls `ready` before returning, with an empty Subscription, or records a waiter and
// returns the handle that cancels it.
Subscription AssetStore::whenReady(const Names& names, std::function<void()> ready) {
    const auto pages = pagesOf(names);
    const auto allDone = [&] {
        return std::all_of(pages.begin(), pages.end(),
                           [this](std::size_t i) { return pageDone(i); });
    };
    if (allDone()) {
        if (ready) ready();
        return {};
    }
    if (_verbose) {
        const auto missing = std::count_if(pages.begin(), pages.end(),
                                           [this](std::size_t i) { return !pageDone(i); });
        log("AssetStore: waiting for " + std::to_string(missing) + " pages");
    }
    if (blocking()) {
        // Every missing page decodes in parallel; the caller waits for them all.
        for (std::size_t i : pages) startDecode(i);
        // The main thread stands still here, so posted completions cannot run. The loop waits on
        // each job and calls checked() and decoded() itself; the completions that run later find
        // the state moved on and return.
        for (std::size_t i : pages) {
            while (!pageDone(i)) {
                auto& p = *_pages[i];
                // This copy keeps the job alive while checked() or decoded() resets the page's own
                // pointer.
                auto job = p.job;
                if (p.state == Page::State::Idle) {
                    startDecode(i);
                } else if (job && p.state == Page::State::Checking) {
                    job->wait();
                    checked(i);
                    startDecode(i);
                } else if (job && p.state == Page::State::Decoding) {
                    job->wait();
                    decoded(i);
                } else {
                    break;  // cannot happen while waits block: nothing uploads ahead
                }
            }
        }
        if (ready) ready();
        return {};
    }
    // Starts the Idle pages and speeds up those already uploading. Pages still being checked are
    // started by checked(), once it sees the waiter added below.
    for (std::size_t i : pages) {
        startDecode(i);
        if (_pages[i]->state == Page::State::Uploading) _pages[i]->data->hurryUpload();
    }
    const std::uint64_t id = _nextWaiter++;
    _waiters.push_back(std::make_unique<Waiter>(Waiter{id, pages, std::move(ready)}));
    std::weak_ptr<Shared> weak = _shared;
    // Erases by id. If the wait has already been met, its waiter is gone and nothing is removed.
    return Subscription([weak, id] {
        auto shared = weak.lock();
        if (AssetStore* self = shared ? shared->store : nullptr)
            std::erase_if(self->_waiters, [id](const auto& w) { return w->id == id; });
    });
}

}  // namespace pf
