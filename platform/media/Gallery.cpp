/*
 * Stands in for a gallery on the desktop without opening any window: a pick is answered from the
 * media simulator if it holds an answer, else from a configured file or folder. The outcome
 * travels as a MediaEvent through the main-thread queue. The source and its position are one
 * static shared by the desktop galleries, so a pick from one moves the turn on for the others. Web
 * builds create a different gallery.
 */
#include "platform/media/Gallery.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/media/MediaEvent.hpp"
#include "platform/media/MediaSimulator.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/media/web/WebPicker.hpp"
#endif

namespace pf {
namespace {

struct DesktopSource {
    std::string path;
    std::size_t next = 0;  // the folder's picture for the next pick
};

DesktopSource& source() {
    static DesktopSource s;
    return s;
}

bool isPictureFile(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // The unsigned char parameter matters: tolower is undefined for a negative value, which a
    // plain char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

// The pictures the desktop source offers: the file itself, or those of the folder by name.
std::vector<std::string> sourcePictures() {
    std::vector<std::string> out;
    const std::string& path = source().path;
    if (path.empty()) return out;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        out.push_back(path);
    } else if (std::filesystem::is_directory(path, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
            if (entry.is_regular_file(ec) && isPictureFile(entry.path()))
                out.push_back(entry.path().string());
        }
        // Directory order is unspecified, so the sort makes the turns repeatable; it compares
        // characters, so 10.jpg comes before 2.jpg.
        std::sort(out.begin(), out.end());
    }
    return out;
}

class DesktopGallery : public Gallery {
public:
    static std::shared_ptr<DesktopGallery> make() {
        auto gallery = std::make_shared<DesktopGallery>();
        // Kept weakly, since a shared pointer to itself would keep the object alive for ever.
        gallery->_self = gallery;
        return gallery;
    }

    bool isSupported() const override {
        // Only peeks, so asking does not use up a simulated answer; such an answer outranks the
        // desktop source.
        const auto& next = MediaSimulator::instance().nextPick();
        if (next) return next->outcome != MediaSimulator::Outcome::Unsupported;
        return !sourcePictures().empty();
    }

    void browseForImage() override {
        if (!isSupported()) {
            log("Gallery: browsing is not possible on this device");
            return;
        }
        std::string type = MediaEvent::SELECT;
        MediaItem item;
        if (auto answer = MediaSimulator::instance().takePick()) {
            if (answer->outcome == MediaSimulator::Outcome::Picture) {
                item = MediaItem::fromPath(answer->path);
            } else {
                type = MediaEvent::CANCEL;
            }
        } else {
            const auto pictures = sourcePictures();
            // The counter wraps over the listing as it is now: with three pictures, a counter of 4
            // gives index 1, the second.
            item = MediaItem::fromPath(pictures[source().next++ % pictures.size()]);
        }
        // The queued task must not keep the gallery alive; one destroyed before the task runs
        // reports nothing.
        std::weak_ptr<DesktopGallery> weak = _self;
        MainThreadQueue::instance().post(
            [weak, type, item] {
                if (auto gallery = weak.lock()) {
                    MediaEvent event(type, item);
                    gallery->dispatchEvent(event);
                }
            },
            MainThreadQueue::instance().beginWork());
    }

private:
    std::weak_ptr<DesktopGallery> _self;
};

}  // namespace

std::shared_ptr<Gallery> Gallery::create() {
#ifdef __EMSCRIPTEN__
    return makeWebGallery();
#endif
    return DesktopGallery::make();
}

void Gallery::setDesktopSource(const std::string& path) {
    // Replacing the whole struct also restarts the turns at the first picture.
    source() = DesktopSource{path, 0};
}

const std::string& Gallery::desktopSource() {
    return source().path;
}

}  // namespace pf
