// The palm and photo tests, which differ only in their names, title, slot picture and test
// type: two picture slots, filled through the picture intake, as the inputs of a test screen.
// Once Test has started the analysing sequence the slots take no taps and its percentage
// stands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/screens/picture/view/PictureIntake.hpp"
#include "app/screens/testscreen/view/TestScreenVC.hpp"
#include "platform/media/Raster.hpp"

class PictureScreenVC : public TestScreenVC {
public:
    // The event types of one of the two screens.
    struct Events {
        std::string testCompleted, againClicked, facebookNotSupported, backClicked, cameraClicked,
            imageNotSupported, willShowResult;
    };
    // What tells the two screens apart.
    struct Kind {
        std::string viewName;  // the view's name in the display tree
        Events events;
        std::string title;        // the header text
        std::string slotPicture;  // the atlas picture of the two slots
        std::string matchType;    // the test type for sharing
    };

    // Layout of the slots, in canvas units.
    static constexpr float LABEL_HEIGHT = 35;
    static constexpr float LABEL_RAISE = 40;
    static constexpr float SWING = 25;
    static constexpr int EMPTY_SLOT_BLINKS = 2;
    static constexpr float FRAME_BORDER = 5;
    // Short canvases: the least gap between parts, and the slots' scale when they stand
    // beside the heart.
    static constexpr float SHORT_GAP = 10;
    static constexpr float SIDE_SLOT_SCALE = 0.75f;

    ~PictureScreenVC() override;

    // The picture intake into the slot named by the last slot tap; its picture lands there
    // whatever is tapped while it is under way.
    void takePhotoWithCam();
    void selectFromGallery();
    // Puts a reduced picture into a slot (by default the one named by the last slot tap), with
    // its white frame, in place of what the slot showed.
    void showMedia(std::shared_ptr<const pf::Raster> picture);
    void showMedia(bool left, std::shared_ptr<const pf::Raster> picture);

    bool isThereFirstImage = false;
    bool isThereSecondImage = false;

    const Kind& kind() const { return _pictureKind; }
    // For tests and tools.
    std::uint32_t lastPerc() const { return static_cast<std::uint32_t>(percentage()); }
    bool isLeftImage() const { return _isLeftImage; }
    const std::shared_ptr<const pf::Raster>& leftPicture() const { return _leftPicture; }
    const std::shared_ptr<const pf::Raster>& rightPicture() const { return _rightPicture; }
    const std::shared_ptr<pf::Image>& leftPalmNode() const { return _leftPalmNode; }
    const std::shared_ptr<pf::Image>& rightPalmNode() const { return _rightPalmNode; }
    const std::shared_ptr<pf::Image>& leftImage() const { return _leftImage; }
    const std::shared_ptr<pf::Image>& rightImage() const { return _rightImage; }
    const std::shared_ptr<pf::Quad>& leftFrame() const { return _leftFrame; }
    const std::shared_ptr<pf::Quad>& rightFrame() const { return _rightFrame; }
    const std::shared_ptr<pf::TextField>& yourPhotoTf() const { return _yourPhotoTf; }
    const std::shared_ptr<pf::TextField>& theirPhotoTf() const { return _theirPhotoTf; }
    PictureIntake* intake() const { return _intake.get(); }

protected:
    explicit PictureScreenVC(Kind kind);

private:
    void buildInputs(const std::shared_ptr<IAssetModel>& assetModel) override;
    void layoutInputs() override;
    bool hasInputs() const override { return _leftPalmNode != nullptr; }
    std::int32_t percentageOnTest() override;
    void onAnalysingStarted() override;
    float commentY() const override;
    float commentLimit() const override { return _yourPhotoTf->y(); }
    void releaseInputs() override;
    void fillCard(ResultCard::Content& content) const override {
        if (_leftImage) content.leftPicture = _leftImage->texture();
        if (_rightImage) content.rightPicture = _rightImage->texture();
    }

    void onSlotTapped(bool left);
    void layoutShort();
    // The slots' centres, and their labels above them, at that height.
    void placeSlots(float centreY);

    Kind _pictureKind;
    bool _isLeftImage = true;
    // The short-canvas layout with the slots beside the heart.
    bool _sideBySide = false;

    std::shared_ptr<pf::Image> _leftPalmNode, _rightPalmNode;
    std::shared_ptr<pf::TextField> _yourPhotoTf, _theirPhotoTf;
    std::shared_ptr<pf::Image> _leftImage, _rightImage;
    std::shared_ptr<pf::Quad> _leftFrame, _rightFrame;
    std::shared_ptr<const pf::Raster> _leftPicture, _rightPicture;

    std::unique_ptr<PictureIntake> _intake;
};
