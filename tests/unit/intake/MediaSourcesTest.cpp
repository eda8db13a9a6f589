// The simulated camera and gallery with their script commands, and the intake as a whole on
// them: what a capture or pick leads to, in which order, and what it leaves alone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/screens/picture/view/PictureIntake.hpp"
#include "platform/automation/Commands.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/Gallery.hpp"
#include "platform/media/MediaEvent.hpp"
#include "platform/media/MediaSimulator.hpp"
#include "platform/media/PngCodec.hpp"
#include "tests/support/PollUntil.hpp"
#include "tests/unit/intake/TestPictures.hpp"

namespace tp = testpictures;

namespace {

const std::string kPictures = std::string(CUPIDORE_SOURCE_DIR) + "/tests/data/pictures/";

bool drainUntil(const std::function<bool()>& condition) {
    return test_support::drainUntil(condition);
}
void settle() {
    EXPECT_TRUE(drainUntil([] {
        return pf::MainThreadQueue::instance().pendingWork() == 0 &&
               pf::MainThreadQueue::instance().size() == 0;
    }));
}

bool command(const std::string& verb, const std::string& args) {
    const auto* handler = pf::automation::findCommand(verb);
    return handler && (*handler)(args).ok;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance = 24) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF),
                  cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

int logCount(const std::string& line) {
    int n = 0;
    for (const auto& l : pf::Log::lines()) n += l == line;
    return n;
}

class MediaSources : public ::testing::Test {
protected:
    void SetUp() override {
        pf::MediaSimulator::instance().reset();
        pf::Gallery::setDesktopSource("");
        pf::Log::setEcho(false);
        pf::Log::setCapture(true);
        pf::Log::clear();
    }
    void TearDown() override {
        settle();
        pf::MediaSimulator::instance().reset();
        pf::Gallery::setDesktopSource("");
    }
};

// The intake on the desktop camera and gallery, with what it reports.
struct Intake {
    Intake() : intake(220, 260, pf::Camera::create(), pf::Gallery::create()) {
        intake.onPicture = [this](int slot, std::shared_ptr<const pf::Raster> r) {
            pictures.push_back(r);
            slots.push_back(slot);
        };
        intake.onRefused = [this] { ++refusals; };
    }
    PictureIntake intake;
    std::vector<std::shared_ptr<const pf::Raster>> pictures;
    std::vector<int> slots;
    int refusals = 0;
};

}  // namespace

TEST_F(MediaSources, CommandsSetOneAnswerEachAndRefuseMissingFiles) {
    auto& sim = pf::MediaSimulator::instance();
    EXPECT_FALSE(command("camera", ""));
    EXPECT_FALSE(command("gallery", ""));
    EXPECT_FALSE(command("gallery", kPictures + "no-such-file.jpg"));
    EXPECT_FALSE(command("gallery", "error"));  // a gallery has no error to give
    EXPECT_FALSE(sim.nextPick());

    ASSERT_TRUE(command("gallery", "cancel"));
    ASSERT_TRUE(command("gallery", kPictures + "orientation-1.jpg"));  // replaces the cancel
    ASSERT_TRUE(command("camera", "error"));
    EXPECT_EQ(sim.nextPick()->outcome, pf::MediaSimulator::Outcome::Picture);
    EXPECT_EQ(sim.nextCapture()->outcome, pf::MediaSimulator::Outcome::Error);

    // A relative path is taken from the working folder and kept absolute.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(kPictures);
    EXPECT_TRUE(command("camera", "orientation-2.jpg"));
    std::filesystem::current_path(cwd);
    EXPECT_EQ(sim.nextCapture()->path, kPictures + "orientation-2.jpg");
    EXPECT_TRUE(sim.takeCapture());
    EXPECT_FALSE(sim.takeCapture());
}

TEST_F(MediaSources, TheDesktopCameraHasNoneUntilToldAndAnswersBetweenFrames) {
    auto camera = pf::Camera::create();
    EXPECT_FALSE(camera->isSupported());
    ASSERT_TRUE(command("camera", "unsupported"));
    EXPECT_FALSE(camera->isSupported());

    std::vector<std::string> seen;
    std::vector<pf::Subscription> subs;
    for (const auto* type :
         {&pf::MediaEvent::COMPLETE, &pf::MediaEvent::CANCEL, &pf::MediaEvent::ERROR}) {
        subs.push_back(camera->addEventListener(*type, [&](pf::Event& e) {
            seen.push_back(e.type() + " " + e.as<pf::MediaEvent>()->item().name);
        }));
    }
    for (const std::string& answer :
         std::vector<std::string>{"cancel", "error", kPictures + "orientation-6.jpg"}) {
        ASSERT_TRUE(command("camera", answer));
        ASSERT_TRUE(camera->isSupported());
        camera->launch("image");
        EXPECT_FALSE(camera->isSupported());  // the answer is used up
        settle();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"MediaEvent_Cancel ", "MediaEvent_Error ",
                                              "MediaEvent_Complete orientation-6.jpg"}));
}

TEST_F(MediaSources, TheDesktopGalleryOffersItsSourceInTurnUnlessAPickIsScripted) {
    auto gallery = pf::Gallery::create();
    EXPECT_FALSE(gallery->isSupported());
    std::vector<std::string> names;
    auto sub = gallery->addEventListener(pf::MediaEvent::SELECT, [&](pf::Event& e) {
        names.push_back(e.as<pf::MediaEvent>()->item().name);
    });
    auto cancel = gallery->addEventListener(pf::MediaEvent::CANCEL,
                                            [&](pf::Event&) { names.push_back("cancel"); });

    const std::string folder = testing::TempDir() + "gallery-source";
    std::filesystem::create_directories(folder);
    for (const char* f : {"b.png", "a.jpg", "notes.txt"})
        std::filesystem::copy_file(kPictures + "orientation-1.jpg", folder + "/" + f,
                                   std::filesystem::copy_options::overwrite_existing);
    pf::Gallery::setDesktopSource(folder);
    ASSERT_TRUE(gallery->isSupported());
    for (int i = 0; i < 3; ++i) gallery->browseForImage();
    ASSERT_TRUE(command("gallery", "cancel"));
    gallery->browseForImage();
    settle();
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.png", "a.jpg", "cancel"}));

    // "gallery unsupported" stands for a device that cannot browse, source or not.
    ASSERT_TRUE(command("gallery", "unsupported"));
    EXPECT_FALSE(gallery->isSupported());
    std::filesystem::remove_all(folder);
}

TEST_F(MediaSources, AGalleryPickIsReadDecodedTurnedAndReducedInOrder) {
    Intake in;
    ASSERT_TRUE(command("gallery", kPictures + "orientation-6.jpg"));
    in.intake.selectFromGallery();
    settle();
    ASSERT_EQ(in.pictures.size(), 1u);
    const pf::Raster& r = *in.pictures[0];
    // 300 x 400 once upright, fitted into 220 x 260; its red band along the top.
    EXPECT_EQ(r.width(), 195);
    EXPECT_EQ(r.height(), 260);
    EXPECT_TRUE(near(r.pixel(100, 10), tp::RED));
    EXPECT_TRUE(near(r.pixel(10, 250), tp::BLUE));

    const std::vector<std::string> expected = {
        "Browsing for image...", "---- " + kPictures + "orientation-6.jpg", "completeHandler",
        "contentLoadedHandler image -- orientation-6.jpg -- .jpg", "1"};
    std::vector<std::string> lines;
    for (const auto& l : pf::Log::lines()) {
        if (std::find(expected.begin(), expected.end(), l) != expected.end()) lines.push_back(l);
    }
    EXPECT_EQ(lines, expected);
}

TEST_F(MediaSources, JpegFilesAreTurnedOrRefusedWhateverTheirTypeIsCalled) {
    // A JPEG whose EXIF gives no IFD set, or a picture over the size caps, is refused; a file
    // that cannot be read or decoded gives nothing at all, without a message.
    enum class Outcome { Picture, Refused, Nothing };
    struct Case {
        std::string file;
        Outcome outcome;
        int width = 0, height = 0;  // of the reduced picture
    };
    for (const Case& c :
         std::vector<Case>{{"upper-case.JPG", Outcome::Picture, 195, 260},  // turned upright
                           {"spelled.jpeg", Outcome::Picture, 195, 260},
                           {"no-orientation.jpg", Outcome::Picture, 195, 260},
                           {"picture.png", Outcome::Picture, 220, 165},
                           {"small.jpg", Outcome::Picture, 195, 260},
                           {"no-exif.jpg", Outcome::Refused},
                           {"truncated.jpg", Outcome::Nothing},
                           {"huge-header.jpg", Outcome::Refused},  // over the caps
                           {"not-a-picture.jpg", Outcome::Nothing}}) {
        Intake in;
        ASSERT_TRUE(command("gallery", kPictures + c.file));
        in.intake.selectFromGallery();
        settle();
        EXPECT_EQ(in.refusals, c.outcome == Outcome::Refused ? 1 : 0) << c.file;
        if (c.outcome != Outcome::Picture) {
            EXPECT_TRUE(in.pictures.empty()) << c.file;
        } else {
            ASSERT_EQ(in.pictures.size(), 1u) << c.file;
            EXPECT_EQ(in.pictures[0]->width(), c.width) << c.file;
            EXPECT_EQ(in.pictures[0]->height(), c.height) << c.file;
        }
    }
    // The PNG keeps its transparency.
    Intake in;
    ASSERT_TRUE(command("gallery", kPictures + "picture.png"));
    in.intake.selectFromGallery();
    settle();
    ASSERT_EQ(in.pictures.size(), 1u);
    EXPECT_LT(in.pictures[0]->pixel(1, 80) >> 24, 0x20u);
    EXPECT_EQ(in.pictures[0]->pixel(200, 80) >> 24, 0xFFu);
}

TEST_F(MediaSources, TheReducedSizeFollowsTheFilesOwnSizeWhateverTheDecodeScale) {
    // ⌊w·s⌋ × ⌊h·s⌋ with s = min(220 / w, 260 / h), the same for a JPEG (decoded at a DCT
    // scale), the same JPEG stored sideways with orientation 6, and its PNG twin.
    struct Case {
        int w, h, outW, outH;
    };
    const std::string folder = testing::TempDir() + "reduced-size";
    std::filesystem::create_directories(folder);
    for (const Case& c : std::vector<Case>{{1001, 3000, 86, 260},  // 1/8 decodes 126 x 375
                                           {3000, 1001, 220, 73},
                                           {1234, 2001, 160, 260},
                                           {4001, 2999, 220, 164}}) {
        const pf::Raster shown = tp::upright(c.w, c.h);
        const std::string exif1 = tp::exifSegment({tp::orientationTag(1)});
        const std::vector<std::pair<std::string, std::string>> files = {
            {"upright.jpg", tp::withSegment(tp::encodeJpeg(shown), exif1)},
            {"sideways.jpg", tp::orientedJpeg(6, shown)},
            {"twin.png", pf::PngCodec::encodePng(shown)}};
        for (const auto& [name, bytes] : files) {
            std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
            Intake in;
            ASSERT_TRUE(command("gallery", folder + "/" + name));
            in.intake.selectFromGallery();
            settle();
            ASSERT_EQ(in.pictures.size(), 1u) << name;
            EXPECT_EQ(in.pictures[0]->width(), c.outW) << c.w << "x" << c.h << " " << name;
            EXPECT_EQ(in.pictures[0]->height(), c.outH) << c.w << "x" << c.h << " " << name;
            // Upright and covered whole: the red band along the top, the blue square at the
            // bottom left, and every pixel opaque.
            const pf::Raster& r = *in.pictures[0];
            EXPECT_TRUE(near(r.pixel(r.width() / 2, r.height() / 30), tp::RED)) << name;
            EXPECT_TRUE(near(r.pixel(r.width() / 10, r.height() * 9 / 10), tp::BLUE)) << name;
            for (std::uint32_t p : r.pixels()) ASSERT_EQ(p >> 24, 0xFFu) << name;
        }
    }
    std::filesystem::remove_all(folder);
}

TEST_F(MediaSources, CancelsErrorsAndMissingSourcesLeaveNothingButTheirLogLines) {
    Intake in;
    in.intake.takePhotoWithCam();
    in.intake.selectFromGallery();
    EXPECT_EQ(logCount("Camera interface is not supported."), 1);
    EXPECT_EQ(logCount("Browsing in camera roll is not supported."), 1);

    ASSERT_TRUE(command("gallery", "cancel"));
    in.intake.selectFromGallery();
    ASSERT_TRUE(command("camera", "cancel"));
    in.intake.takePhotoWithCam();
    settle();
    ASSERT_TRUE(command("camera", "error"));
    in.intake.takePhotoWithCam();
    settle();
    // Capturing again after a cancel and an error works, and each outcome is told once.
    ASSERT_TRUE(command("camera", kPictures + "orientation-8.jpg"));
    in.intake.takePhotoWithCam();
    settle();
    ASSERT_TRUE(command("camera", kPictures + "orientation-3.jpg"));
    in.intake.takePhotoWithCam();
    settle();
    EXPECT_EQ(logCount("ERROOOROROROROROROORO"), 1);
    EXPECT_EQ(logCount("onMediaPromiseLoadError"), 1);
    EXPECT_EQ(logCount("onCameraError"), 1);
    EXPECT_EQ(logCount("Initializing camera..."), 4);
    EXPECT_EQ(logCount("completeHandler"), 2);
    EXPECT_EQ(in.pictures.size(), 2u);
    EXPECT_EQ(in.refusals, 0);
}

TEST_F(MediaSources, AStoppedIntakeReportsNothingMore) {
    Intake in;
    ASSERT_TRUE(command("gallery", kPictures + "orientation-1.jpg"));
    in.intake.selectFromGallery();
    in.intake.stop();
    settle();
    EXPECT_TRUE(in.pictures.empty());
    EXPECT_EQ(logCount("completeHandler"), 0);
}

TEST_F(MediaSources, EachIntakeFillsItsOwnSlotAndANewerOneForASlotReplacesTheOlder) {
    Intake in;
    // Both slots under way at once (the device answers each request between frames): each
    // gets its own picture, and a cancelled capture for the first slot leaves its pick alone.
    auto& queue = pf::MainThreadQueue::instance();
    ASSERT_TRUE(command("gallery", kPictures + "orientation-6.jpg"));
    in.intake.selectFromGallery(0);
    queue.drain();
    ASSERT_TRUE(command("camera", kPictures + "picture.png"));
    in.intake.takePhotoWithCam(1);
    queue.drain();
    ASSERT_TRUE(command("camera", "cancel"));
    in.intake.takePhotoWithCam(0);
    queue.drain();
    settle();
    ASSERT_EQ(in.slots.size(), 2u);
    for (std::size_t i = 0; i < in.slots.size(); ++i) {
        // orientation-6 is 195 × 260 once upright, the PNG 220 × 165.
        EXPECT_EQ(in.pictures[i]->height(), in.slots[i] == 0 ? 260 : 165) << i;
    }
    EXPECT_NE(in.slots[0], in.slots[1]);

    // Two picks for one slot before the first is done: only the newer one lands.
    in.pictures.clear();
    in.slots.clear();
    ASSERT_TRUE(command("gallery", kPictures + "orientation-6.jpg"));
    in.intake.selectFromGallery(1);
    queue.drain();
    ASSERT_TRUE(command("gallery", kPictures + "picture.png"));
    in.intake.selectFromGallery(1);
    settle();
    ASSERT_EQ(in.slots, std::vector<int>{1});
    EXPECT_EQ(in.pictures[0]->height(), 165);
}
