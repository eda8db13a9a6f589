/*
 * Carries one picture per slot from the camera or gallery to a reduced raster. The media event
 * starts a job, the EXIF reader's completion makes the plan, the decoder's worker reduces and
 * turns the picture by it, and the last completion hands the result to onPicture or calls
 * onRefused. Jobs are keyed by slot, so two slots can be under way together, while a second job
 * for one slot takes the first one's place.
 */
#include "app/screens/picture/view/PictureIntake.hpp"

#include <cctype>
#include <cmath>

#include "app/ExifUtils.hpp"
#include "platform/device/Log.hpp"
#include "platform/media/MediaEvent.hpp"
#include "platform/media/RasterPainter.hpp"

PictureIntake::PictureIntake(double slotWidth, double slotHeight,
                             std::shared_ptr<pf::Camera> camera,
                             std::shared_ptr<pf::Gallery> gallery)
    : _slotWidth(slotWidth),
      _slotHeight(slotHeight),
      _camera(std::move(camera)),
      _gallery(std::move(gallery)) {}

PictureIntake::~PictureIntake() = default;

bool PictureIntake::isJpegType(const std::string& type) {
    std::string t = !type.empty() && type.front() == '.' ? type.substr(1) : type;
    // The cast to unsigned char matters: tolower is undefined for a negative char, which a
    // non-ASCII byte can be.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t == "jpg" || t == "jpeg" || t == "jpe" || t == "jfif";
}

bool PictureIntake::isJpeg(std::optional<bool> signature, const std::string& type) {
    // Tests whether a signature answer is present, not whether it is true: a file named .jpg whose
    // first bytes say otherwise counts as no JPEG.
    return signature ? *signature : isJpegType(type);
}

pf::Raster PictureIntake::reduceToFit(const pf::Raster& picture, double boxWidth,
                                      double boxHeight) {
    return reduceToFit(picture, 1, picture.width(), picture.height(), boxWidth, boxHeight);
}

pf::Raster PictureIntake::reduceToFit(const pf::Raster& decoded, double scale, int w, int h,
                                      double boxWidth, double boxHeight) {
    if (decoded.empty() || scale <= 0 || w <= 0 || h <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return {};
    // The smaller ratio makes both sides fit. A 4000 × 3000 picture in a 200 × 200 box gives
    // min(0.05, 0.067) = 0.05, so 200 × 150.
    const double s = std::min(boxWidth / w, boxHeight / h);
    // The small allowance keeps a side that is exactly the box's from losing a pixel.
    const double outW = std::floor(w * s + 1e-9);
    const double outH = std::floor(h * s + 1e-9);
    // A very long, thin picture ends here: 10000 × 40 in a 200 × 200 box has s = 0.02 and a height
    // of 0.8, floored to 0.
    if (outW < 1 || outH < 1) return {};
    pf::Raster reduced(static_cast<int>(outW), static_cast<int>(outH), 0);
    // The raster is already shrunk by `scale`, so only the rest is applied: with s = 0.05 and a
    // decode at 0.25, 4000 pixels came in as 1000 and are drawn at 0.2, giving 200.
    pf::RasterPainter::draw(reduced, decoded, pf::AffineMatrix::scale(s / scale, s / scale), true);
    return reduced;
}

bool PictureIntake::busy() const {
    for (const auto& [slot, job] : _jobs) {
        // Asks the loaders instead of counting jobs, because a job whose decode failed stays in
        // the map until its slot is used again or stop() runs.
        if (job.reader->loading() || job.decoder->loading()) return true;
    }
    return false;
}

void PictureIntake::takePhotoWithCam(int slot) {
    if (!_camera || !_camera->isSupported()) {
        pf::log("Camera interface is not supported.");
        return;
    }
    pf::log("Initializing camera...");
    // The camera's event names no slot, so the slot is kept here until the answer comes.
    _cameraSlot = slot;
    // Subscribes only when no listeners are left over from a cancelled or failed capture; a second
    // set would start the job twice for one picture.
    if (_cameraSubs.empty()) {
        _cameraSubs.push_back(
            _camera->addEventListener(pf::MediaEvent::COMPLETE, [this](pf::Event& e) {
                auto* media = e.as<pf::MediaEvent>();
                if (!media) return;
                // Taken out first: this runs inside one of them.
                auto subs = std::move(_cameraSubs);
                _cameraSubs.clear();
                start(_cameraSlot, media->item());
            }));
        // Cancel and error leave the listeners in place for the next capture.
        _cameraSubs.push_back(_camera->addEventListener(
            pf::MediaEvent::CANCEL, [](pf::Event&) { pf::log("onMediaPromiseLoadError"); }));
        _cameraSubs.push_back(_camera->addEventListener(
            pf::MediaEvent::ERROR, [](pf::Event&) { pf::log("onCameraError"); }));
    }
    _camera->launch("image");
}

void PictureIntake::selectFromGallery(int slot) {
    if (!_gallery || !_gallery->isSupported()) {
        pf::log("Browsing in camera roll is not supported.");
        return;
    }
    pf::log("Browsing for image...");
    _gallerySlot = slot;
    // Unlike the camera's, these listeners stay after a successful pick and serve every later one
    // until stop().
    if (_gallerySubs.empty()) {
        _gallerySubs.push_back(
            _gallery->addEventListener(pf::MediaEvent::SELECT, [this](pf::Event& e) {
                auto* media = e.as<pf::MediaEvent>();
                if (!media) return;
                pf::log("---- " + media->item().url);
                start(_gallerySlot, media->item());
            }));
        _gallerySubs.push_back(_gallery->addEventListener(
            pf::MediaEvent::CANCEL, [](pf::Event&) { pf::log("ERROOOROROROROROROORO"); }));
    }
    _gallery->browseForImage();
}

void PictureIntake::start(int slot, const pf::MediaItem& item) {
    _item = item;
    // Replacing the slot's job drops the completions of the one under way.
    Job& job = _jobs[slot];
    job.item = item;
    job.decoder = std::make_unique<pf::PictureDecoder>();
    job.reader = std::make_unique<pf::ExifReader>();
    job.reader->load(item.url, [this, slot] { onExifRead(slot); });
}

void PictureIntake::onExifRead(int slot) {
    pf::log("completeHandler");
    auto it = _jobs.find(slot);
    if (it == _jobs.end()) return;
    Job& job = it->second;
    // A refused file is still decoded; the refusal is reported from onDecoded, once the decoder
    // has answered.
    const Plan p = plan(job.item.type, job.reader->jpegSignature(), job.reader->ifds(), _slotWidth,
                        _slotHeight);
    job.refused = p.refused;
    // Runs on the decoder's worker, with a copy of the plan.
    job.decoder->load(
        job.item, p.options, [p](pf::PictureDecoder::Result decoded) { return p.reduce(decoded); },
        [this, slot](std::shared_ptr<const pf::Raster> reduced) { onDecoded(slot, reduced); },
        [this, name = job.item.name](pf::PictureDecoder::Failure failure) {
            // A file that cannot be read or decoded leaves the slot as it was, without a message;
            // a picture over the size caps is refused.
            pf::log("PictureIntake: cannot use " + name);
            if (failure == pf::PictureDecoder::Failure::TooLarge && onRefused) onRefused();
        });
}

PictureIntake::Plan PictureIntake::plan(const std::string& type, std::optional<bool> jpegSignature,
                                        std::optional<pf::ExifIfdSet> ifds, double slotWidth,
                                        double slotHeight) {
    Plan p;
    p.jpg = isJpeg(jpegSignature, type);
    p.refused = p.jpg && ExifUtils::getEyeOrientedAngle(ifds) == ExifUtils::UNREADABLE_ANGLE;
    // Zero for other files, so that they are never turned, whatever IFDs were read.
    const std::uint32_t o = p.jpg ? ExifUtils::orientation(ifds) : 0;
    p.quarterTurn = o == ExifUtils::PORTRAIT || o == ExifUtils::PORTRAIT_REVERSE;
    // Moved only now, after both orientation checks above have read it.
    p.ifds = std::move(ifds);
    p.slotWidth = slotWidth;
    p.slotHeight = slotHeight;
    // Rounded up so that the decode also covers a fractional slot: 150.5 needs 151 pixels.
    const int boxW = static_cast<int>(std::ceil(slotWidth));
    const int boxH = static_cast<int>(std::ceil(slotHeight));
    // The sides swap for a quarter turn because the decode happens before it. For a 150 × 200
    // slot, a 4000 × 3000 file must cover 200 × 150; it is reduced to that and then turned to 150
    // × 200.
    p.options.coverWidth = p.quarterTurn ? boxH : boxW;
    p.options.coverHeight = p.quarterTurn ? boxW : boxH;
    return p;
}

pf::Raster PictureIntake::Plan::reduce(const pf::PictureDecoder::Result& d) const {
    if (refused) return {};
    const pf::Raster reduced =
        reduceToFit(d.raster, d.scale, d.width, d.height, quarterTurn ? slotHeight : slotWidth,
                    quarterTurn ? slotWidth : slotHeight);
    return jpg ? ExifUtils::getEyeOrientedBitmap(reduced, ifds) : reduced;
}

void PictureIntake::onDecoded(int slot, const std::shared_ptr<const pf::Raster>& reduced) {
    auto it = _jobs.find(slot);
    if (it == _jobs.end()) return;
    // The job is done: its item and IFDs are kept for the lines below.
    const Job job = std::move(it->second);
    // Erased before the callbacks, so that they may start a new intake for this slot without
    // losing it. The local job keeps the decoder, whose completion is running now, alive until the
    // return.
    _jobs.erase(it);
    pf::log("contentLoadedHandler " + job.item.mediaType + " -- " + job.item.name + " -- " +
            job.item.type);
    const auto at = job.item.type.find("jpg");
    pf::log(at == std::string::npos ? "-1" : std::to_string(at));
    // Checked before the empty raster, since a refused plan also reduces to nothing and would
    // otherwise pass for a picture that is too thin.
    if (job.refused) {
        if (onRefused) onRefused();
        return;
    }
    if (!reduced || reduced->empty()) {
        pf::log("PictureIntake: " + job.item.name + " is too thin to show");
        return;
    }
    if (onPicture) onPicture(slot, reduced);
}

void PictureIntake::stop() {
    // The camera and gallery are shared and can outlive this object, while their listeners hold a
    // bare `this`; dropping the subscriptions cuts that tie.
    _cameraSubs.clear();
    _gallerySubs.clear();
    _jobs.clear();
    onPicture = nullptr;
    onRefused = nullptr;
}
