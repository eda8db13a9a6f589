// How a picture gets into a slot of the palm or photo test: a capture with the camera or a
// pick from the gallery, the file's EXIF data read, the picture decoded (at a DCT scale that
// still covers the slot), a JPEG file turned upright by its orientation, and the
// picture reduced to fit the slot picture's box. The pixel work happens off the main thread;
// the outcome comes back on it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/events/Subscription.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/ExifReader.hpp"
#include "platform/media/Gallery.hpp"
#include "platform/media/MediaItem.hpp"
#include "platform/media/PictureDecoder.hpp"
#include "platform/media/Raster.hpp"

class PictureIntake {
public:
    // `slotWidth` × `slotHeight`: the slot picture's box, which the reduced picture fits.
    PictureIntake(double slotWidth, double slotHeight, std::shared_ptr<pf::Camera> camera,
                  std::shared_ptr<pf::Gallery> gallery);
    ~PictureIntake();
    PictureIntake(const PictureIntake&) = delete;
    PictureIntake& operator=(const PictureIntake&) = delete;

    // The reduced picture of a finished intake, for the slot it was started for.
    std::function<void(int slot, std::shared_ptr<const pf::Raster>)> onPicture;
    // A picture that cannot be taken: a JPEG file without usable EXIF data, or a picture
    // over the size caps. A file that cannot be read or decoded gives neither.
    std::function<void()> onRefused;

    // Both return at once; the rest follows on the camera's, the gallery's, the reader's and
    // the decoder's completions. Each intake fills the slot it was started for, whatever is
    // tapped meanwhile; a newer intake for a slot replaces one for it still under way.
    void takePhotoWithCam(int slot = 0);
    void selectFromGallery(int slot = 0);
    // Stops listening and drops every intake under way (the screen is leaving).
    void stop();

    // The picture shrunk or enlarged to fit the box whole, proportions kept, drawn with
    // smoothing into a transparent raster of ⌊w·s⌋ × ⌊h·s⌋; empty when a side would be
    // under one pixel.
    static pf::Raster reduceToFit(const pf::Raster& picture, double boxWidth, double boxHeight);
    // The same for a picture of w × h pixels that `decoded` shows at `scale` (a JPEG decoded at
    // a DCT scale): the size follows from w × h, whatever the scale.
    static pf::Raster reduceToFit(const pf::Raster& decoded, double scale, int w, int h,
                                  double boxWidth, double boxHeight);
    // Whether a file type names a JPEG: jpg, jpeg, jpe or jfif in any case, with or without
    // its leading dot.
    static bool isJpegType(const std::string& type);
    // Whether a file is a JPEG, which is turned (and may be refused): told by its first bytes
    // (`signature`, nothing when they could not be read), failing that by its type. Phones
    // name their photos ".JPG", and many files are ".jpeg".
    static bool isJpeg(std::optional<bool> signature, const std::string& type);

    // What the intake makes of a file once its EXIF data is read: whether it is refused (a
    // JPEG without a readable orientation), the box its decode must still cover (in the file's
    // own orientation), and, on the decoder's worker, the reduced upright picture.
    struct Plan {
        bool jpg = false, refused = false, quarterTurn = false;
        std::optional<pf::ExifIfdSet> ifds;
        double slotWidth = 0, slotHeight = 0;
        pf::PictureDecoder::Options options;
        // Reduced in the file's own orientation, then turned: the size follows from the file's
        // size whatever the decode scale, and the turn moves only a slot's worth of pixels.
        // Empty when refused or under a pixel.
        pf::Raster reduce(const pf::PictureDecoder::Result& decoded) const;
    };
    static Plan plan(const std::string& type, std::optional<bool> jpegSignature,
                     std::optional<pf::ExifIfdSet> ifds, double slotWidth, double slotHeight);

    // For tests: the item of the last capture or pick, and whether a reading or decoding is
    // under way.
    const std::optional<pf::MediaItem>& mediaItem() const { return _item; }
    bool busy() const;

private:
    // The reading and decoding of one picture, made afresh for each capture or pick.
    struct Job {
        pf::MediaItem item;
        std::unique_ptr<pf::ExifReader> reader;
        std::unique_ptr<pf::PictureDecoder> decoder;
        bool refused = false;  // a JPEG without a readable orientation
    };

    void start(int slot, const pf::MediaItem& item);
    void onExifRead(int slot);
    void onDecoded(int slot, const std::shared_ptr<const pf::Raster>& reduced);

    double _slotWidth, _slotHeight;
    std::shared_ptr<pf::Camera> _camera;
    std::shared_ptr<pf::Gallery> _gallery;
    std::vector<pf::Subscription> _cameraSubs, _gallerySubs;
    // The slots the camera's and the gallery's answers are for.
    int _cameraSlot = 0, _gallerySlot = 0;
    std::optional<pf::MediaItem> _item;
    std::map<int, Job> _jobs;
};
