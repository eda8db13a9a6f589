/*
 * Brings a picture from the camera or the gallery down to slot size. Either source leaves a media
 * item whose EXIF data is read first; the decoder then decodes, turns and reduces it on its
 * worker, and the outcome goes to onPicture or onRefused. The item, the reader and the decoder are
 * members shared by these steps, so a new pick replaces the ones in use. stop() drops the
 * listeners, the helpers and both callbacks.
 */
#include "app/screens/palm/view/PictureIntake.hpp"

#include <cmath>

#include "app/ExifUtils.hpp"
#include "platform/device/Log.hpp"
#include "platform/media/MediaEvent.hpp"
#include "platform/media/RasterPainter.hpp"

// The camera and the gallery may be null; each is checked when it is asked for, and null counts as
// not supported.
PictureIntake::PictureIntake(double slotWidth, double slotHeight,
                             std::shared_ptr<pf::Camera> camera,
                             std::shared_ptr<pf::Gallery> gallery)
    : _slotWidth(slotWidth),
      _slotHeight(slotHeight),
      _camera(std::move(camera)),
      _gallery(std::move(gallery)) {}

PictureIntake::~PictureIntake() = default;

// A case-sensitive search for "jpg" anywhere in the type. Only types that pass have their EXIF
// orientation applied or can be refused for it.
bool PictureIntake::isJpgType(const std::string& type) {
    return type.find("jpg") != std::string::npos;
}

// Scales by the smaller of the two ratios, so the whole picture fits with its proportions kept:
// 3000 by 2000 in a box of 220 by 260 is scaled by 0.0733 to 220 by 146. A picture smaller than
// the box is enlarged. An empty picture or box gives an empty raster.
pf::Raster PictureIntake::reduceToFit(const pf::Raster& picture, double boxWidth,
                                      double boxHeight) {
    if (picture.empty() || boxWidth <= 0 || boxHeight <= 0) return {};
    const double s = std::min(boxWidth / picture.width(), boxHeight / picture.height());
    // The small allowance keeps a side that is exactly the box's from losing a pixel.
    const double w = std::floor(picture.width() * s + 1e-9);
    const double h = std::floor(picture.height() * s + 1e-9);
    // A very long, flat picture can round down to nothing: 5000 by 10 in a box 220 wide would be
    // 0.44 high.
    if (w < 1 || h < 1) return {};
    pf::Raster reduced(static_cast<int>(w), static_cast<int>(h), 0);
    pf::RasterPainter::draw(reduced, picture, pf::AffineMatrix::scale(s, s), true);
    return reduced;
}

// Covers the EXIF read and the decoding, but not the time the camera or the gallery is open.
bool PictureIntake::busy() const {
    return (_reader && _reader->loading()) || (_decoder && _decoder->loading());
}

void PictureIntake::takePhotoWithCam() {
    if (!_camera || !_camera->isSupported()) {
        pf::log("Camera interface is not supported.");
        return;
    }
    pf::log("Initializing camera...");
    // Added only when none are held; otherwise launching again after a cancelled capture would
    // handle the next picture twice.
    if (_cameraSubs.empty()) {
        _cameraSubs.push_back(
            _camera->addEventListener(pf::MediaEvent::COMPLETE, [this](pf::Event& e) {
                if (auto* media = e.as<pf::MediaEvent>()) onCameraComplete(media->item());
            }));
        // Cancel and error leave the listeners in place for the next capture.
        _cameraSubs.push_back(_camera->addEventListener(
            pf::MediaEvent::CANCEL, [](pf::Event&) { pf::log("onMediaPromiseLoadError"); }));
        _cameraSubs.push_back(_camera->addEventListener(
            pf::MediaEvent::ERROR, [](pf::Event&) { pf::log("onCameraError"); }));
    }
    _camera->launch("image");
}

void PictureIntake::onCameraComplete(const pf::MediaItem& item) {
    // Taken out first: this runs inside one of them.
    auto subs = std::move(_cameraSubs);
    // A moved-from vector has no guaranteed content, and takePhotoWithCam() tests for empty, so it
    // is cleared explicitly. The listeners themselves live on in the local until this method
    // returns.
    _cameraSubs.clear();
    _item = item;
    _decoder = std::make_unique<pf::PictureDecoder>();
    startReading();
}

void PictureIntake::selectFromGallery() {
    if (!_gallery || !_gallery->isSupported()) {
        pf::log("Browsing in camera roll is not supported.");
        return;
    }
    pf::log("Browsing for image...");
    _decoder = std::make_unique<pf::PictureDecoder>();
    // Unlike the camera's, these listeners stay after a picture is chosen and serve the next
    // browse.
    if (_gallerySubs.empty()) {
        _gallerySubs.push_back(
            _gallery->addEventListener(pf::MediaEvent::SELECT, [this](pf::Event& e) {
                auto* media = e.as<pf::MediaEvent>();
                if (!media) return;
                _item = media->item();
                pf::log("---- " + _item->url);
                startReading();
            }));
        _gallerySubs.push_back(_gallery->addEventListener(
            pf::MediaEvent::CANCEL, [](pf::Event&) { pf::log("ERROOOROROROROROROORO"); }));
    }
    _gallery->browseForImage();
}

// Both sources meet here. The reader is a member because it has to last until its callback, and
// because onDecoded() reads its tags once more.
void PictureIntake::startReading() {
    if (!_item) return;
    if (!_decoder) _decoder = std::make_unique<pf::PictureDecoder>();
    _reader = std::make_unique<pf::ExifReader>();
    _reader->load(_item->url, [this] { onExifRead(); });
}

void PictureIntake::onExifRead() {
    pf::log("completeHandler");
    if (!_item || !_reader || !_decoder) return;
    const bool jpg = isJpgType(_item->type);
    const std::optional<pf::ExifIfdSet> ifds = _reader->ifds();
    const bool refused = jpg && ExifUtils::getEyeOrientedAngle(ifds) == ExifUtils::UNREADABLE_ANGLE;
    // Other types get 0, which is neither portrait value here, so their box is not swapped.
    const std::uint32_t o = jpg ? ExifUtils::orientation(ifds) : 0;
    const bool quarterTurn = o == ExifUtils::PORTRAIT || o == ExifUtils::PORTRAIT_REVERSE;

    // The box the decoded picture must still cover, in the file's own orientation.
    pf::PictureDecoder::Options options;
    // Rounded up, so that a slot with a fractional size does not ask for a pixel too few.
    const int boxW = static_cast<int>(std::ceil(_slotWidth));
    const int boxH = static_cast<int>(std::ceil(_slotHeight));
    // A quarter turn exchanges width and height, so a portrait file for a slot of 220 by 260 must
    // cover 260 by 220 before it is turned.
    options.coverWidth = quarterTurn ? boxH : boxW;
    options.coverHeight = quarterTurn ? boxW : boxH;

    // Runs on the decoder's worker, with copies of what it needs.
    const double slotW = _slotWidth, slotH = _slotHeight;
    // Turning comes before reducing, so the fit is measured on the upright picture. A refused file
    // yields an empty raster, and onDecoded() finds out from the same tags that it was a refusal.
    auto process = [jpg, refused, ifds, slotW, slotH](pf::Raster decoded) {
        if (refused) return pf::Raster();
        if (jpg) decoded = ExifUtils::getEyeOrientedBitmap(decoded, ifds);
        return reduceToFit(decoded, slotW, slotH);
    };
    _decoder->load(
        *_item, options, std::move(process),
        [this](std::shared_ptr<const pf::Raster> reduced) { onDecoded(reduced); },
        [this](pf::PictureDecoder::Failure) {
            // A file that cannot be read or decoded leaves the slot as it was, without a message.
            pf::log("PictureIntake: cannot use " +
                    (_item ? _item->name : std::string("the picture")));
        });
}

void PictureIntake::onDecoded(const std::shared_ptr<const pf::Raster>& reduced) {
    if (!_item || !_reader) return;
    pf::log("contentLoadedHandler " + _item->mediaType + " -- " + _item->name + " -- " +
            _item->type);
    const auto at = _item->type.find("jpg");
    pf::log(at == std::string::npos ? "-1" : std::to_string(at));
    // Has to precede the check for an empty raster: a refused file also arrives empty and would
    // otherwise be logged as too thin, without onRefused being called.
    if (isJpgType(_item->type) &&
        ExifUtils::getEyeOrientedAngle(_reader->ifds()) == ExifUtils::UNREADABLE_ANGLE) {
        if (onRefused) onRefused();
        return;
    }
    if (!reduced || reduced->empty()) {
        pf::log("PictureIntake: " + _item->name + " is too thin to show");
        return;
    }
    if (onPicture) onPicture(reduced);
}

// The callbacks lead back into their owner, so they are cleared too; onDecoded() tests each one
// before calling it.
void PictureIntake::stop() {
    _cameraSubs.clear();
    _gallerySubs.clear();
    _reader.reset();
    _decoder.reset();
    onPicture = nullptr;
    onRefused = nullptr;
}
