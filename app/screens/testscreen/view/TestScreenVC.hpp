// What the three tests share: the header with the test's title, the heart container (the
// heart, the percentage over it and the share picture at its foot), the comment, the Test
// button and Back; the sequence from a Test press to the result (blinks, the analysing
// sequence with its fast background, the count-up once the mediator has waited for the advert,
// settling, the comment and share picture, Again) and the layout rules the screens follow.
// A test screen adds its two inputs: it builds and lays them out, says what a Test press makes
// of them, and where the comment ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameConfig.hpp"
#include "app/modules/screenmanager/screenTypes/ScreenBase.hpp"
#include "app/modules/share/ResultCard.hpp"
#include "app/services/social/ShareCardVO.hpp"
#include "app/services/social/WallPostDataVO.hpp"
#include "platform/display/Button.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"
#include "platform/events/Subscription.hpp"
#include "platform/tween/TweenOptions.hpp"

class IAssetModel;
namespace pf {
class Juggler;
}

class TestScreenVC : public ScreenBase {
public:
    // The event types every test screen raises, each test under its own names.
    struct Events {
        std::string testCompleted, againClicked, backClicked, facebookNotSupported, willShowResult;
    };
    // What tells a test screen apart, besides its inputs.
    struct Kind {
        std::string viewName;  // the view's name in the display tree
        std::string logName;   // how its debug log lines and errors name it
        Events events;
        std::string title;      // the header text
        std::string matchType;  // the test type for sharing
        float testGap;          // between the Test button and the Back text
        // The heart container's swing: from its resting place down to `swingLow`, then between
        // that and `swingHigh` (offsets, downward positive).
        float swingLow, swingHigh;
    };

    // Layout and timing shared by the tests, in canvas units and seconds.
    static constexpr int GROWTH_GAP = 45;
    static constexpr double BLINK_HALF = 0.3;
    static constexpr int ANALYSING_BLINKS = 7;
    static constexpr double COUNT_TIME = 2;
    static constexpr double SHRINK_TIME = 0.7;
    static constexpr double SETTLED_SCALE = 0.7;
    static constexpr float COMMENT_HEIGHT = 50;
    // Short canvases (tablets): the layout the tests follow on phones would lay the heart over
    // the header and the inputs over Test, or shrink the heart far below its phone size. There
    // the header band is shallower, the heart takes the room the inputs leave (never growing
    // past its first size), and its swing stays inside the gaps around it.
    static constexpr float SHORT_HEADER_HEIGHT = GameConfig::SHORT_HEADER_HEIGHT;

    // What the share control asks of the service library's social model. Replaceable, so that
    // a test can stand in for it.
    struct Social {
        std::function<bool()> isSupported;
        std::function<void(const WallPostDataVO&)> autoLoginAndWallPost;
        // The share with the result card; when unset, the record alone goes to
        // autoLoginAndWallPost. `saved` is told where the card was saved, if it was.
        std::function<void(const WallPostDataVO&, const ShareCardVO&,
                           const std::function<void(const std::string&)>& saved)>
            shareResult = {};
    };
    // Raised when a share has saved the result card; cardSavedPath() says where.
    static inline const std::string CARD_SAVED = "TestScreenVC_CardSaved";
    // The social model reached through the service hub.
    static Social defaultSocial();

    ~TestScreenVC() override;

    // Builds and lays out the screen, starts the swings, then reports the content ready.
    // Missing pictures are logged by name and left out.
    void initialize(const std::shared_ptr<IAssetModel>& assetModel);
    // The advert pause is over: count the percentage up on the heart.
    void onResumeResult();
    // Stops the heart and every tween of the screen, lets the inputs go, and leaves.
    void didExitScene() override;

    // The Back text; the mediator centres the circle on it.
    std::shared_ptr<pf::TextField> backBtnTf;
    Social social = defaultSocial();

    const Events& events() const { return _kind.events; }
    const std::string& cardSavedPath() const { return _cardSavedPath; }
    // For tests and tools.
    bool isCompleted() const { return _isCompleted; }
    double defScale() const { return _defScale; }
    double defAnimContY() const { return _defAnimContY; }
    const std::shared_ptr<pf::TextField>& headerTf() const { return _headerTf; }
    const std::shared_ptr<pf::Sprite>& animCont() const { return _animCont; }
    const std::shared_ptr<pf::MovieClip>& heart() const { return _heart; }
    const std::shared_ptr<pf::TextField>& percTf() const { return _percTf; }
    const std::shared_ptr<pf::Image>& fbBtn() const { return _fbBtn; }
    const std::shared_ptr<pf::TextField>& commentTf() const { return _commentTf; }
    const std::shared_ptr<pf::Button>& testBtn() const { return _testBtn; }
    const std::shared_ptr<pf::TextField>& testBtnTf() const { return _testBtnTf; }

protected:
    explicit TestScreenVC(Kind kind);

    // The inputs drawn beneath the heart container, and those above it (the tree's order).
    virtual void buildInputsBeneathHeart(const std::shared_ptr<IAssetModel>&) {}
    virtual void buildInputs(const std::shared_ptr<IAssetModel>& assetModel) = 0;
    // Grows or shrinks the heart container (growHeart, scaleHeart) and places it (restHeart)
    // and the inputs; Back, Test and the container's centring are done.
    virtual void layoutInputs() = 0;
    // Whether the inputs are there: built, and not yet let go.
    virtual bool hasInputs() const = 0;
    // A Test press before the result: blinks what is missing and gives the percentage to
    // analyse, or 0 for none, which leaves a sequence under way and its percentage alone.
    virtual std::int32_t percentageOnTest() = 0;
    // The analysing sequence has started.
    virtual void onAnalysingStarted() {}
    // The top of the comment, once the heart has settled; by default midway between the
    // heart container and `commentLimit()`.
    virtual float commentY() const;
    // What the comment stays above.
    virtual float commentLimit() const = 0;
    // The screen leaves: its inputs stop and go.
    virtual void releaseInputs() {}
    // What the result card shows of the inputs: the two names or the two pictures.
    virtual void fillCard(ResultCard::Content&) const {}
    // The heart container's swing, and any the inputs have; not while less motion is asked
    // for. Each swing's tweens go to keepSwing, after swingsFrom for what it moves.
    virtual void startSwings();
    // Something starts to swing from where it is now: stopping the swings puts it back there.
    void swingsFrom(const std::shared_ptr<pf::DisplayObject>& object);
    // A tween of a swing, which stopping the swings cancels.
    void keepSwing(std::uint64_t tween) { _swingTweens.push_back(tween); }

    // Helpers for the screens.
    pf::Juggler& juggler() const;
    static pf::TweenOptions linear(std::function<void()> onComplete = {});
    pf::TexturePtr picture(const std::shared_ptr<IAssetModel>& assets,
                           const std::string& name) const;
    static std::shared_ptr<pf::TextField> makeText(float w, float h, const std::string& text,
                                                   float size, const std::string& name);
    // Calls fn when a touch that began on the object ends on it.
    void onTouchEnded(const std::shared_ptr<pf::DisplayObject>& object, std::function<void()> fn);
    void blink(const std::shared_ptr<pf::DisplayObject>& object, int cycles,
               std::function<void()> followUp);
    // The bottom of the header.
    float headerBottom() const;
    // The growth rule: the container grows in steps of 10 % while `gapNow()` is wider than
    // the threshold, never past the canvas width; a container with no height cannot grow.
    // Returns the last gap.
    int growHeart(const std::function<int()>& gapNow);
    void scaleHeart(float factor);
    // The container's resting place, and its scale there.
    void restHeart(float y);
    // The container at a scale that makes it `height` high.
    void sizeHeart(float height);
    // The container's height at its first scale.
    float firstHeartHeight() const;
    // The header band at the short-canvas height.
    void shortenHeader();
    // Keeps the swing within `amplitude` of the resting place.
    void limitSwing(float amplitude);

    const Kind& testKind() const { return _kind; }
    std::int32_t percentage() const { return _lastPerc; }
    bool analysing() const { return _analysing; }
    static constexpr std::uint32_t WHITE = 0xFFFFFF;

private:
    void build(const std::shared_ptr<IAssetModel>& assetModel);
    void layout();
    void onTestPressed();
    void onShareTouched();
    void startAnalysing();
    void moveHeartAtRandom(int times);
    // Follows the user's motion preference: the swings stop when less motion is asked for,
    // back where they started, and start again when it no longer is.
    void onMotionPreference();
    void stopSwings();
    void onCountUpdate();
    void settle();
    void showResult();
    int frameCount() const;

    Kind _kind;
    std::int32_t _lastPerc = 0;
    bool _isCompleted = false;
    // An analysing sequence has started.
    bool _analysing = false;
    double _defScale = 1;
    double _defAnimContY = 0;
    float _firstScale = 1;
    float _swingLow = 0, _swingHigh = 0;
    std::vector<std::uint64_t> _swingTweens;
    std::vector<std::pair<std::weak_ptr<pf::DisplayObject>, pf::Point>> _swingRests;
    pf::Subscription _motionSub;
    // The background runs fast from the start of an analysing sequence until its result.
    bool _fastBackground = false;

    std::shared_ptr<pf::Image> _header;
    std::shared_ptr<pf::TextField> _headerTf;
    std::shared_ptr<pf::Sprite> _animCont;
    std::shared_ptr<pf::MovieClip> _heart;
    std::shared_ptr<pf::TextField> _percTf;
    std::shared_ptr<pf::Image> _fbBtn;
    std::shared_ptr<pf::TextField> _commentTf;
    std::shared_ptr<pf::Button> _testBtn;
    std::shared_ptr<pf::TextField> _testBtnTf;
    std::shared_ptr<pf::Quad> _backBtnArea;

    std::vector<pf::Subscription> _subs;
    std::shared_ptr<IAssetModel> _assets;
    std::string _cardSavedPath;
    // The inputs as they were when the percentage was taken: the card shows what was tested.
    ResultCard::Content _testedInputs;
    // A card is being encoded: further touches wait for it.
    bool _cardUnderWay = false;
};
