// The name test: two typed names, Test, an analysing sequence, then (once the mediator has
// waited for the advert) the percentage counted up on the heart, a comment for it and the
// share picture. Test then reads Again; Back returns to the main menu in every state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/modules/screenmanager/screenTypes/ScreenBase.hpp"
#include "app/services/social/WallPostDataVO.hpp"
#include "platform/controls/TextInput.hpp"
#include "platform/display/Button.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"
#include "platform/events/Subscription.hpp"

class IAssetModel;

class NameScreenVC : public ScreenBase {
public:
    static inline const std::string TEST_COMPLETED = "NameScreenVC_TestClicked";
    static inline const std::string AGAIN_CLICKED = "NameScreenVC_AgainClicked";
    static inline const std::string BACK_CLICKED = "NameScreenVC_BackClicked";
    static inline const std::string FACEBOOK_NOT_SUPPORTED = "NameScreenVC_FacebookNotSupported";
    static inline const std::string WILL_SHOW_RESULT = "NameScreenVC_WillShowResult";

    // Layout and timing of the screen, in canvas units and seconds.
    static constexpr float FIELD_HEIGHT = 70;
    static constexpr float AREA_HEIGHT = 80;
    static constexpr float PROMPT_RAISE = 10;
    static constexpr int MAX_NAME_UNITS = 26;
    static constexpr int GROWTH_GAP = 45;
    static constexpr double BLINK_HALF = 0.3;
    static constexpr int ANALYSING_BLINKS = 7;
    static constexpr int MISSING_NAME_BLINKS = 2;
    static constexpr double COUNT_TIME = 2;
    static constexpr double SHRINK_TIME = 0.7;

    // What the share control asks of the service library's social model. Replaceable, so that
    // a test can stand in for it.
    struct Social {
        std::function<bool()> isSupported;
        std::function<void(const WallPostDataVO&)> autoLoginAndWallPost;
    };
    // The social model reached through the service hub.
    static Social defaultSocial();

    NameScreenVC();
    ~NameScreenVC() override;

    // Builds and lays out the screen, starts the swings, then reports the content ready.
    // Missing pictures are logged by name and left out.
    void initialize(const std::shared_ptr<IAssetModel>& assetModel);
    // The advert pause is over: count the percentage up on the heart.
    void onResumeResult();
    // Stops the heart and every tween of the screen, drops the name fields and leaves.
    void didExitScene() override;

    // The Back text; the mediator centres the circle on it.
    std::shared_ptr<pf::TextField> backBtnTf;
    Social social = defaultSocial();

    // For tests and tools.
    std::int32_t lastPerc() const { return _lastPerc; }
    bool isCompleted() const { return _isCompleted; }
    double defScale() const { return _defScale; }
    double defAnimContY() const { return _defAnimContY; }
    const std::shared_ptr<pf::TextInput>& yourNameInput() const { return _yourNameInput; }
    const std::shared_ptr<pf::TextInput>& theirNameInput() const { return _theirNameInput; }
    const std::shared_ptr<pf::TextField>& yourNamePrompt() const { return _yourNamePrompt; }
    const std::shared_ptr<pf::TextField>& theirNamePrompt() const { return _theirNamePrompt; }
    const std::shared_ptr<pf::Sprite>& animCont() const { return _animCont; }
    const std::shared_ptr<pf::MovieClip>& heart() const { return _heart; }
    const std::shared_ptr<pf::TextField>& percTf() const { return _percTf; }
    const std::shared_ptr<pf::Image>& fbBtn() const { return _fbBtn; }
    const std::shared_ptr<pf::TextField>& commentTf() const { return _commentTf; }
    const std::shared_ptr<pf::Button>& testBtn() const { return _testBtn; }
    const std::shared_ptr<pf::TextField>& testBtnTf() const { return _testBtnTf; }

private:
    void build(const std::shared_ptr<IAssetModel>& assetModel);
    void layout();
    void startSwings();

    void onTestClicked();
    void onShareTouched();
    void focusField(const std::shared_ptr<pf::TextInput>& field,
                    const std::shared_ptr<pf::TextField>& prompt);

    void startAnalysing();
    void blink(const std::shared_ptr<pf::DisplayObject>& object, int cycles,
               std::function<void()> followUp);
    void moveHeartAtRandom(int times);
    void onCountUpdate();
    void settle();
    void showResult();

    // Calls fn when a touch that began on the object ends on it.
    void onTouchEnded(const std::shared_ptr<pf::DisplayObject>& object, std::function<void()> fn);
    std::shared_ptr<pf::TextField> makeText(float w, float h, const std::string& text, float size,
                                            const std::string& name);
    int frameCount() const;

    std::int32_t _lastPerc = 0;
    bool _isCompleted = false;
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
    std::shared_ptr<pf::TextInput> _yourNameInput, _theirNameInput;
    std::shared_ptr<pf::TextField> _yourNamePrompt, _theirNamePrompt;
    std::shared_ptr<pf::Quad> _yourNameArea, _theirNameArea;
    std::vector<std::shared_ptr<pf::Image>> _tinyHearts;
    std::shared_ptr<pf::Button> _testBtn;
    std::shared_ptr<pf::TextField> _testBtnTf;
    std::shared_ptr<pf::Quad> _backBtnArea;

    std::vector<pf::Subscription> _subs;
    std::vector<pf::Subscription> _focusSubs;
};
