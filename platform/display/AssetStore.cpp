#include "platform/display/AssetStore.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/media/PngCodec.hpp"

namespace pf {
namespace {
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
std::string stem(const std::string& file) {
    const auto dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// The largest page or picture the store decodes: its header is refused above this, before
// anything is allocated for it.
constexpr std::uint64_t MAX_PICTURE_PIXELS = 4096ull * 4096ull;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Reads and decodes an install-folder picture straight into the surface the renderers upload
// from; any thread. Nothing, with the reason in `error`, when it cannot.
SurfacePtr decodePicture(const std::string& path, std::string* error) {
    const auto bytes = Files::readInstallFile(path);
    if (!bytes) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    SurfacePtr surface;
    const PngCodec::Target intoSurface = [&surface](int width, int height,
                                                    std::size_t* pitch) -> std::uint8_t* {
        surface.reset(
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!surface) return nullptr;
        *pitch = static_cast<std::size_t>(surface->pitch);
        return static_cast<std::uint8_t*>(surface->pixels);
    };
    if (!PngCodec::decodePngInto(*bytes, intoSurface, MAX_PICTURE_PIXELS)) {
        if (error) *error = "cannot decode " + path;
        return nullptr;
    }
    return surface;
}

// One file's outcome, made on a worker thread and handed to the main thread.
struct Loaded {
    std::string path;
    bool ok = false;
    std::string json;    // atlases
    SurfacePtr surface;  // the decoded picture
    std::string error;
};
}  // namespace

// Lets worker completions find out whether the store still exists.
struct AssetStore::Shared {
    AssetStore* store;
};

AssetStore::AssetStore() : _shared(std::make_shared<Shared>(Shared{this})) {}
AssetStore::~AssetStore() {
    _shared->store = nullptr;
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
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return lower(a) < lower(b);
    });
    return names;
}

std::vector<TexturePtr> AssetStore::getTextures(const std::string& prefix) const {
    std::vector<TexturePtr> out;
    for (const auto& n : getTextureNames(prefix)) out.push_back(_textures.at(n));
    return out;
}

void AssetStore::addTexture(const std::string& name, TexturePtr texture) {
    _textures[name] = std::move(texture);
}

bool AssetStore::addAtlas(const std::string& json, std::shared_ptr<TextureData> picture,
                          const std::string& sourcePath) {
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
    std::map<std::string, TexturePtr> found;
    for (const auto& [name, r] : doc["regions"].items()) {
        if (!r.is_object()) continue;
        const int x = r.value("x", -1), y = r.value("y", -1), w = r.value("w", 0),
                  h = r.value("h", 0);
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > picture->width() ||
            y + h > picture->height()) {
            log("AssetStore: region \"" + name + "\" lies outside its picture in " + sourcePath);
            return false;
        }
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

void AssetStore::loadFolder(const std::string& relativeDir, std::function<void(double)> progress) {
    const auto files = Files::listInstallDir(relativeDir);
    // An atlas is a JSON naming its picture; that picture is then not a single picture.
    struct Job {
        std::string json, image;  // json empty: a single picture
    };
    std::vector<Job> jobs;
    std::vector<std::string> atlasImages;
    for (const auto& f : files) {
        if (!endsWith(lower(f), ".json")) continue;
        const auto text = Files::readInstallFile(relativeDir + "/" + f);
        const auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (!text || doc.is_discarded() || !doc.is_object() || !doc.contains("image") ||
            !doc["image"].is_string()) {
            log("AssetStore: cannot read atlas " + relativeDir + "/" + f);
            jobs.push_back({f, ""});  // counted, and fails
            continue;
        }
        const std::string image = doc["image"].get<std::string>();
        jobs.push_back({f, image});
        atlasImages.push_back(image);
    }
    for (const auto& f : files) {
        if (!endsWith(lower(f), ".png")) continue;
        if (std::find(atlasImages.begin(), atlasImages.end(), f) != atlasImages.end()) continue;
        jobs.push_back({"", f});
    }
    if (_verbose)
        log("AssetStore: loading " + std::to_string(jobs.size()) + " files from " + relativeDir);
    if (jobs.empty()) {
        log("AssetStore: nothing to load in " + relativeDir);
        return;
    }

    struct Progress {
        std::size_t total, done = 0;
        bool failed = false;
        std::function<void(double)> cb;
    };
    auto prog = std::make_shared<Progress>(Progress{jobs.size(), 0, false, std::move(progress)});
    std::weak_ptr<Shared> weak = _shared;
    for (const auto& job : jobs) {
        auto token = MainThreadQueue::instance().beginWork();
        const std::string dir = relativeDir;
        std::thread([job, dir, prog, weak, token = std::move(token)]() mutable {
            auto result = std::make_shared<Loaded>();
            result->path = dir + "/" + (job.json.empty() ? job.image : job.json);
            if (!job.json.empty()) {
                auto text = Files::readInstallFile(dir + "/" + job.json);
                if (text) result->json = std::move(*text);
            }
            if (!job.image.empty()) {
                result->surface = decodePicture(dir + "/" + job.image, &result->error);
            } else {
                result->error = "no picture named by " + result->path;
            }
            result->ok = result->error.empty();
            MainThreadQueue::instance().post(
                [job, dir, prog, weak, result]() {
                    auto shared = weak.lock();
                    AssetStore* self = shared ? shared->store : nullptr;
                    if (!self) return;
                    bool ok = result->ok;
                    if (ok) {
                        const std::string imagePath = dir + "/" + job.image;
                        auto data = std::make_shared<TextureData>(
                            result->surface.release(),
                            [imagePath] { return decodePicture(imagePath, nullptr).release(); });
                        if (!job.json.empty()) {
                            ok = self->addAtlas(result->json, data, result->path);
                        } else {
                            auto t = std::make_shared<Texture>(data);
                            t->setName(stem(job.image));
                            self->addTexture(stem(job.image), std::move(t));
                            if (self->_verbose) log("AssetStore: picture " + result->path);
                        }
                    } else {
                        log("AssetStore: " + result->error);
                    }
                    if (!ok) prog->failed = true;
                    ++prog->done;
                    if (prog->failed) return;
                    if (prog->cb)
                        prog->cb(static_cast<double>(prog->done) /
                                 static_cast<double>(prog->total));
                },
                std::move(token));
        }).detach();
    }
}

}  // namespace pf
