// The palm and photo tests, which differ only in their names, title, slot picture and test
// type: two picture slots, Test, an analysing sequence, then (once the mediator has waited for
// the advert) the percentage counted up on the heart, a comment for it and the share picture.
// Test then reads Again; Back returns to the main menu in every state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/modules/screenmanager/screenTypes/ScreenBase.hpp"
#include "app/screens/palm/view/PictureIntake.hpp"
#include "app/services/social/WallPostDataVO.hpp"
#include "platform/display/Button.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"
#include "platform/events/Subscription.hpp"
#include "platform/media/Raster.hpp"

class IAssetModel;

class PictureScreenVC : public ScreenBase {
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

    // Layout and timing of the screen, in canvas units and seconds.
    static constexpr int GROWTH_GAP = 45;
    static constexpr float LABEL_HEIGHT = 35;
    static constexpr float LABEL_RAISE = 40;
    static constexpr float SWING = 25;
    static constexpr double BLINK_HALF = 0.3;
    static constexpr int ANALYSING_BLINKS = 7;
    static constexpr int EMPTY_SLOT_BLINKS = 2;
    static constexpr double COUNT_TIME = 2;
    static constexpr double SHRINK_TIME = 0.7;
    static constexpr float FRAME_BORDER = 5;
    static constexpr float COMMENT_HEIGHT = 50;
    static constexpr double SETTLED_SCALE = 0.7;

    // What the share control asks of the service library's social model. Replaceable, so that
    // a test can stand in for it.
    struct Social {
        std::function<bool()> isSupported;
        std::function<void(const WallPostDataVO&)> autoLoginAndWallPost;
    };
    static Social defaultSocial();

    ~PictureScreenVC() override;

    // Builds and lays out the screen, starts the swing, then reports the content ready.
    // Missing pictures are logged by name and left out.
    void initialize(const std::shared_ptr<IAssetModel>& assetModel);
    // The advert pause is over: count the percentage up on the heart.
    void onResumeResult();
    // The picture intake into the slot named by the last slot tap; its picture lands there
    // whatever is tapped while it is under way.
    void takePhotoWithCam();
    void selectFromGallery();
    // Puts a reduced picture into a slot (by default the one named by the last slot tap), with
    // its white frame, in place of what the slot showed.
    void showMedia(std::shared_ptr<const pf::Raster> picture);
    void showMedia(bool left, std::shared_ptr<const pf::Raster> picture);
    // Stops the heart and every tween and intake of the screen, and leaves.
    void didExitScene() override;

    // The Back text; the mediator centres the circle on it.
    std::shared_ptr<pf::TextField> backBtnTf;
    Social social = defaultSocial();
    bool isThereFirstImage = false;
    bool isThereSecondImage = false;

    const Kind& kind() const { return _kind; }
    // For tests and tools.
    std::uint32_t lastPerc() const { return _lastPerc; }
    bool isCompleted() const { return _isCompleted; }
    bool isLeftImage() const { return _isLeftImage; }
    double defScale() const { return _defScale; }
    double defAnimContY() const { return _defAnimContY; }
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
    const std::shared_ptr<pf::TextField>& headerTf() const { return _headerTf; }
    const std::shared_ptr<pf::Sprite>& animCont() const { return _animCont; }
    const std::shared_ptr<pf::MovieClip>& heart() const { return _heart; }
    const std::shared_ptr<pf::TextField>& percTf() const { return _percTf; }
    const std::shared_ptr<pf::Image>& fbBtn() const { return _fbBtn; }
    const std::shared_ptr<pf::TextField>& commentTf() const { return _commentTf; }
    const std::shared_ptr<pf::Button>& testBtn() const { return _testBtn; }
    const std::shared_ptr<pf::TextField>& testBtnTf() const { return _testBtnTf; }
    PictureIntake* intake() const { return _intake.get(); }

protected:
    explicit PictureScreenVC(Kind kind);

private:
    void build(const std::shared_ptr<IAssetModel>& assetModel);
    void layout();
    void swingVerAnim();

    void onTestTriggered();
    void onShareTouched();
    void onSlotTapped(bool left);

    void startAnalysing();
    void blinkAnim(const std::shared_ptr<pf::DisplayObject>& object, int cycles,
                   std::function<void()> followUp);
    void randomFillAnim(int times);
    void onCountUpdate();
    void settle();
    void showResult();

    // Calls fn when a touch that began on the object ends on it.
    void onTouchEnded(const std::shared_ptr<pf::DisplayObject>& object, std::function<void()> fn);
    std::shared_ptr<pf::TextField> makeText(float w, float h, const std::string& text, float size,
                                            const std::string& name);
    int frameCount() const;

    Kind _kind;
    std::uint32_t _lastPerc = 0;
    bool _isCompleted = false;
    bool _isLeftImage = true;
    // The slots take no taps once an analysing sequence has started, and its percentage stands.
    bool _analysing = false;
    double _defScale = 1;
    double _defAnimContY = 0;
    // The background runs fast from the start of an analysing sequence until its result.
    bool _fastBackground = false;

    std::shared_ptr<pf::Image> _header;
    std::shared_ptr<pf::TextField> _headerTf;
    std::shared_ptr<pf::Sprite> _animCont;
    std::shared_ptr<pf::MovieClip> _heart;
    std::shared_ptr<pf::TextField> _percTf;
    std::shared_ptr<pf::Image> _fbBtn;
    std::shared_ptr<pf::TextField> _commentTf;
    std::shared_ptr<pf::Image> _leftPalmNode, _rightPalmNode;
    std::shared_ptr<pf::TextField> _yourPhotoTf, _theirPhotoTf;
    std::shared_ptr<pf::Image> _leftImage, _rightImage;
    std::shared_ptr<pf::Quad> _leftFrame, _rightFrame;
    std::shared_ptr<const pf::Raster> _leftPicture, _rightPicture;
    std::shared_ptr<pf::Button> _testBtn;
    std::shared_ptr<pf::TextField> _testBtnTf;
    std::shared_ptr<pf::Quad> _backBtnArea;

    std::unique_ptr<PictureIntake> _intake;
    std::vector<pf::Subscription> _subs;
};
