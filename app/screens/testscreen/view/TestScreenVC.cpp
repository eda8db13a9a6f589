/*
 * Drives a test screen from building to a shared result, mostly through tweens whose completion
 * callbacks start the next step. initialize() builds, lays out and starts the swings, in that
 * order because each step reads what the one before has set. A Test press that yields a percentage
 * runs startAnalysing(), which ends by raising willShowResult; the sequence then rests until
 * onResumeResult() is called and goes on through settle() to showResult(). _lastPerc carries the
 * percentage all the way, and _isCompleted then turns Test into Again and opens sharing. The
 * tweens are owned by this view, so didExitScene() can cancel them together.
 */
#include "app/screens/testscreen/view/TestScreenVC.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/GameConfig.hpp"
#include "app/Matcher.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/resources/model/AssetList.hpp"
#include "app/modules/resources/model/IAssetModel.hpp"
#include "app/modules/share/NamesLink.hpp"
#include "app/modules/ui/model/TouchTarget.hpp"
#include "app/services/core/APIManager.hpp"
#include "app/services/core/QuentaConfig.hpp"
#include "app/services/social/Facebook.hpp"
#include "platform/device/Announcer.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/Random.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Props.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/tween/Owner.hpp"

namespace {

// Sizes used when a picture is missing, so that the rest still lays out.
constexpr float HEADER_HEIGHT = 150;
constexpr float BUTTON_HEIGHT = 110;

// These settings are global and outlive the screen, so _fastBackground records that this view has
// changed them and has to put them back.
void setFastBackground(bool fast) {
    GameConfig::colorChangeInterval = fast ? 0.5 : 2;
    GameConfig::colorChangeTime = fast ? 0.3 : 1;
}

}  // namespace

// Each function looks the hub up when it is called, so making a view does not touch the social
// model yet.
TestScreenVC::Social TestScreenVC::defaultSocial() {
    return {[] { return APIManager::instance().social().isSupported(); },
            [](const WallPostDataVO& post) {
                APIManager::instance().social().autoLoginAndWallPost(post);
            },
            [](const WallPostDataVO& post, const ShareCardVO& card,
               const std::function<void(const std::string&)>& saved) {
                APIManager::instance().social().shareResult(post, card, saved);
            }};
}

// The swing starts as the kind gives it; limitSwing() may narrow these copies while _kind keeps
// the full offsets.
TestScreenVC::TestScreenVC(Kind kind)
    : _kind(std::move(kind)), _swingLow(_kind.swingLow), _swingHigh(_kind.swingHigh) {
    setName(_kind.viewName);
}

TestScreenVC::~TestScreenVC() = default;

pf::Juggler& TestScreenVC::juggler() const {
    auto* engine = pf::DisplayEngine::current();
    if (!engine) throw std::logic_error(_kind.logName + " needs a running display engine");
    return engine->juggler();
}

pf::TweenOptions TestScreenVC::linear(std::function<void()> onComplete) {
    pf::TweenOptions o;
    o.transition = pf::Transition::Linear;
    o.onComplete = std::move(onComplete);
    return o;
}

// The result may be null. build() hands it on regardless, so the part exists without a texture and
// later code can use it without a null test.
pf::TexturePtr TestScreenVC::picture(const std::shared_ptr<IAssetModel>& assets,
                                     const std::string& name) const {
    pf::TexturePtr texture = assets ? assets->getPermanentAsset(name) : nullptr;
    if (!texture) pf::log(_kind.logName + ": no picture named \"" + name + "\"");
    return texture;
}

// Touches pass through these texts to what lies beneath, which is why the Test caption does not
// block its button and Back needs an area of its own.
std::shared_ptr<pf::TextField> TestScreenVC::makeText(float w, float h, const std::string& text,
                                                      float size, const std::string& name) {
    auto tf = std::make_shared<pf::TextField>(w, h, text, GameConfig::MAIN_FONT, size, WHITE);
    tf->setName(name);
    tf->setAutoScale(true);
    tf->setHAlign(pf::HAlign::Center);
    tf->setVAlign(pf::VAlign::Center);
    tf->setTouchable(false);
    return tf;
}

// The subscription is kept in _subs for as long as the view lives, so fn may capture this.
void TestScreenVC::onTouchEnded(const std::shared_ptr<pf::DisplayObject>& object,
                                std::function<void()> fn) {
    _subs.push_back(pf::onTap(*object, std::move(fn)));
}

int TestScreenVC::frameCount() const {
    return _heart ? _heart->numFrames() : 0;
}

// Measured on the text box and not on the picture, which may be missing. shortenHeader() moves
// this edge, so call it before placing anything by it.
float TestScreenVC::headerBottom() const {
    return _headerTf->y() + _headerTf->height();
}

void TestScreenVC::initialize(const std::shared_ptr<IAssetModel>& assetModel) {
    _assets = assetModel;
    build(assetModel);
    layout();
    startSwings();
    contentReady();
}

void TestScreenVC::build(const std::shared_ptr<IAssetModel>& assetModel) {
    const auto& lang = LanguageManager::data();
    const float W = static_cast<float>(GameConfig::RESOLUTION.x);

    _header = std::make_shared<pf::Image>(picture(assetModel, AssetList::TOP_HEADER));
    _header->setName("_header");
    _header->setWidth(W);
    addChild(_header);
    // An image without a texture gives no usable height, so the title falls back to a fixed band.
    const float headerH = _header->texture() ? _header->height() : HEADER_HEIGHT;
    _headerTf = makeText(W, headerH, _kind.title, 100, "_headerTf");
    _headerTf->setAccess(pf::AccessInfo{pf::AccessRole::Heading, _kind.title});
    addChild(_headerTf);

    buildInputsBeneathHeart(assetModel);

    // The heart container: the heart, the percentage over it and the share picture at its
    // foot. Only the share picture takes touches, so the inputs stay reachable where a tall
    // heart covers them.
    _animCont = std::make_shared<pf::Sprite>();
    _animCont->setName("_animCont");
    std::vector<pf::TexturePtr> frames;
    if (assetModel) frames = assetModel->getPermanentAssets("Frame-");
    if (frames.empty()) pf::log(_kind.logName + ": no pictures named \"Frame-\"...");
    _heart = std::make_shared<pf::MovieClip>(std::move(frames), 24);
    _heart->setName("_heart");
    _heart->setScale(2);
    _heart->setTouchable(false);
    // The clip never plays by itself: tweens of currentFrame move it, for the random beats and for
    // the count-up.
    _heart->pause();
    juggler().add(_heart);
    _animCont->addChild(_heart);

    _percTf = makeText(_heart->width(), _heart->height(), lang.analysing, 60, "_percTf");
    _percTf->setVisible(false);
    _animCont->addChild(_percTf);

    _fbBtn = std::make_shared<pf::Image>(picture(assetModel, AssetList::FACEBOOK));
    _fbBtn->setName("_fbBtn");
    _fbBtn->setAlpha(0);
    _fbBtn->setAccess(pf::AccessInfo{pf::AccessRole::Button, lang.share});
    // Centred on the heart and flush with the bottom of the percentage box. The heart's scale has
    // to be set before this, since both sizes derive from it.
    _fbBtn->setPosition((_heart->width() - _fbBtn->width()) / 2,
                        _percTf->y() + _percTf->height() - _fbBtn->height());
    _animCont->addChild(_fbBtn);
    addChild(_animCont);

    _commentTf = makeText(W - 30, COMMENT_HEIGHT, "", 70, "_commentTf");
    _commentTf->setX(15);
    _commentTf->setAlpha(0);
    addChild(_commentTf);

    buildInputs(assetModel);

    _testBtn = std::make_shared<pf::Button>(picture(assetModel, AssetList::BUTTON));
    _testBtn->setName("_testBtn");
    // The caption is a sibling drawn over the button and would not shrink with it, so the button
    // keeps its size when pressed.
    _testBtn->setScaleWhenDown(1);
    _testBtn->setWidth(W);
    _testBtn->setX((W - _testBtn->width()) / 2);
    _testBtn->setAccess(pf::AccessInfo{pf::AccessRole::Button, lang.test});
    addChild(_testBtn);
    const float buttonW = _testBtn->image()->texture() ? _testBtn->width() : W;
    const float buttonH = _testBtn->image()->texture() ? _testBtn->height() : BUTTON_HEIGHT;
    // The box is centred on the canvas: for a width of 640 it starts at 192 and is 256 wide, which
    // puts its middle at 320.
    _testBtnTf = makeText(0.4f * buttonW, buttonH, lang.test, 100, "_testBtnTf");
    _testBtnTf->setX(0.3f * W);
    addChild(_testBtnTf);

    backBtnTf = makeText(0.4f * buttonW, buttonH - 25, lang.back, 100, "backBtnTf");
    backBtnTf->setX(0.3f * W);
    // The text is what a screen reader finds; activating it taps the area over it.
    backBtnTf->setAccess(pf::AccessInfo{pf::AccessRole::Button, lang.back});
    addChild(backBtnTf);
    // An invisible quad over the Back text takes the taps that the text itself lets through.
    _backBtnArea = std::make_shared<pf::Quad>(backBtnTf->width(), backBtnTf->height());
    _backBtnArea->setName("_backBtnArea");
    _backBtnArea->setAlpha(0);
    _backBtnArea->setX(backBtnTf->x());
    addChild(_backBtnArea);

    TouchTarget::apply(*_testBtn);
    TouchTarget::apply(*_backBtnArea);
    TouchTarget::apply(*_fbBtn);
    _subs.push_back(_testBtn->addEventListener(pf::DisplayEvents::TRIGGERED,
                                               [this](pf::Event&) { onTestPressed(); }));
    onTouchEnded(_backBtnArea, [this] { dispatchEventWith(_kind.events.backClicked); });
    onTouchEnded(_fbBtn, [this] { onShareTouched(); });
}

// Works upwards from the canvas bottom: with a height of 960, a Back text 85 high goes to 775, and
// a Test button 110 high with a gap of 20 goes to 645. The inputs come last because they depend on
// these places.
void TestScreenVC::layout() {
    const float W = static_cast<float>(GameConfig::RESOLUTION.x);
    const float H = static_cast<float>(GameConfig::RESOLUTION.y);

    backBtnTf->setY(H - 100 - backBtnTf->height());
    _backBtnArea->setY(backBtnTf->y());
    _testBtn->setY(backBtnTf->y() - _kind.testGap - _testBtn->height());
    _testBtnTf->setY(_testBtn->y());

    // With the pivot in the middle of the content, the container stays centred on the canvas
    // however it is scaled later.
    _animCont->setPivotX(_animCont->localBounds().x + _animCont->localBounds().width / 2);
    _animCont->setX(W / 2);
    // Taken before layoutInputs() can resize the container, as firstHeartHeight() measures against
    // it.
    _firstScale = _animCont->scaleY();
    layoutInputs();
}

// The gap is asked for again after each step because it shrinks as the heart grows. On a canvas
// 640 wide, a container 500 wide can take two steps, to 550 and 605; a third would reach 665.5 and
// is refused even if the gap is still wide.
int TestScreenVC::growHeart(const std::function<int()>& gapNow) {
    const float W = static_cast<float>(GameConfig::RESOLUTION.x);
    int gap = gapNow();
    while (gap > GROWTH_GAP && _animCont->height() > 0 && _animCont->width() * 1.1f <= W) {
        scaleHeart(1.1f);
        gap = gapNow();
    }
    return gap;
}

void TestScreenVC::scaleHeart(float factor) {
    _animCont->setScaleX(_animCont->scaleX() * factor);
    _animCont->setScaleY(_animCont->scaleY() * factor);
}

// The factor is relative to the present height: 300 wanted from 400 scales by 0.75. A zero height
// on either side changes nothing, which avoids a division by zero and a vanished heart.
void TestScreenVC::sizeHeart(float height) {
    const float now = _animCont->height();
    if (now > 0 && height > 0) scaleHeart(height / now);
}

// Divides the present scale out and puts the first one back: 484 high at scale 1.21 with a first
// scale of 1 gives 400.
float TestScreenVC::firstHeartHeight() const {
    return _animCont->scaleY() != 0 ? _animCont->height() / _animCont->scaleY() * _firstScale
                                    : 0.0f;
}

void TestScreenVC::shortenHeader() {
    const float W = static_cast<float>(GameConfig::RESOLUTION.x);
    _header->setHeight(SHORT_HEADER_HEIGHT);
    _headerTf->setBoxSize(W, SHORT_HEADER_HEIGHT);
}

// An amplitude of 10 turns offsets of 30 and -5 into 10 and -5. A negative amplitude counts as 0,
// since std::clamp requires its lower bound not to exceed the upper. Starting from _kind each time
// lets a later call widen the swing again.
void TestScreenVC::limitSwing(float amplitude) {
    const float a = std::max(0.0f, amplitude);
    _swingLow = std::clamp(_kind.swingLow, -a, a);
    _swingHigh = std::clamp(_kind.swingHigh, -a, a);
}

// Records the place the swings are measured from and the scale that settle() shrinks from, so call
// it after the last resizing.
void TestScreenVC::restHeart(float y) {
    _defScale = _animCont->scaleX();
    _animCont->setY(y);
    _defAnimContY = y;
}

// One tween leads from rest to the low point, then a reversing one runs between low and high: a
// rest at 200 with offsets 20 and -10 goes to 220 and then moves between 220 and 190. The offsets
// are read once, so limitSwing() and restHeart() have no effect on a swing already started.
void TestScreenVC::startSwings() {
    const double low = _defAnimContY + _swingLow, high = _defAnimContY + _swingHigh;
    std::weak_ptr<pf::Sprite> cont = _animCont;
    juggler().tween(
        pf::owner(this), pf::props::y(_animCont), low, 1, linear([this, cont, low, high] {
            auto c = cont.lock();
            if (!c) return;
            pf::TweenOptions swing = linear();
            swing.repeatCount = 0;
            swing.reverse = true;
            juggler().tweenFromTo(pf::owner(this), pf::props::y(c), low, high, 1, swing);
        }));
}

// One cycle fades to 0.3 and back to 1 in 0.6 seconds, and each cycle starts the next with one
// fewer left. followUp is moved along the chain and runs once, after the last cycle. The weak
// pointers keep the callbacks from holding the object; if it is gone, the chain ends and followUp
// does not run.
void TestScreenVC::blink(const std::shared_ptr<pf::DisplayObject>& object, int cycles,
                         std::function<void()> followUp) {
    std::weak_ptr<pf::DisplayObject> weak = object;
    juggler().tween(pf::owner(this), pf::props::alpha(object), 0.3, BLINK_HALF,
                    linear([this, weak, cycles, followUp = std::move(followUp)]() mutable {
                        auto o = weak.lock();
                        if (!o) return;
                        juggler().tween(
                            pf::owner(this), pf::props::alpha(o), 1, BLINK_HALF,
                            linear([this, weak, cycles, followUp = std::move(followUp)]() mutable {
                                auto again = weak.lock();
                                if (!again) return;
                                if (cycles > 1) {
                                    blink(again, cycles - 1, std::move(followUp));
                                } else if (followUp) {
                                    followUp();
                                }
                            }));
                    }));
}

// One button serves two purposes: after the result it asks for the screen again, before it the
// inputs decide. Without a positive percentage nothing starts and _lastPerc keeps its value.
void TestScreenVC::onTestPressed() {
    if (!hasInputs()) return;
    if (_isCompleted) {
        dispatchEventWith(_kind.events.againClicked);
        return;
    }
    const std::int32_t perc = percentageOnTest();
    if (perc > 0) {
        _lastPerc = perc;
        startAnalysing();
    }
}

void TestScreenVC::startAnalysing() {
    _percTf->setText(LanguageManager::data().analysing);
    _percTf->setVisible(true);
    // Seven blinks take 4.2 seconds, and the seven random heart moves started next take as long,
    // since both use two BLINK_HALF steps a round.
    blink(_percTf, ANALYSING_BLINKS, [this] { dispatchEventWith(_kind.events.willShowResult); });
    moveHeartAtRandom(ANALYSING_BLINKS);
    setFastBackground(true);
    _fastBackground = true;
    _analysing = true;
    // The inputs are copied at this moment, so changing them later does not alter the card.
    // Clearing first removes whatever fillCard() leaves unset.
    _testedInputs = {};
    fillCard(_testedInputs);
    onAnalysingStarted();
    pf::announce(LanguageManager::data().analysing, pf::Politeness::Polite);
}

// Each round runs to a random frame and back to 0, then calls itself with one round fewer. At
// least 30 percent of the frames go into the target: 50 frames and a k of 60 give frame 29.
void TestScreenVC::moveHeartAtRandom(int times) {
    const int k = 30 + static_cast<int>(pf::Random::instance().below(70));
    const double to = frameCount() * k / 100.0 - 1;
    juggler().tween(pf::owner(this), pf::props::currentFrame(_heart), to, BLINK_HALF,
                    linear([this, times] {
                        juggler().tween(pf::owner(this), pf::props::currentFrame(_heart), 0,
                                        BLINK_HALF, linear([this, times] {
                                            if (times > 1) moveHeartAtRandom(times - 1);
                                        }));
                    }));
}

void TestScreenVC::onResumeResult() {
    if (!_heart || !hasInputs()) return;  // not built, or the screen has left
    // The count starts from the first frame, and its target uses zero-based frames: 50 frames at
    // 80 percent end at frame 39.
    _heart->setCurrentFrame(0);
    pf::TweenOptions count = linear([this] { settle(); });
    count.onUpdate = [this] { onCountUpdate(); };
    juggler().tween(pf::owner(this), pf::props::currentFrame(_heart),
                    frameCount() * _lastPerc / 100.0 - 1, COUNT_TIME, count);
}

void TestScreenVC::onCountUpdate() {
    // The shown number follows the whole frame reached, so it moves in steps.
    const int last = frameCount() - 1;
    // For 50 frames, frame 39 shows 39 / 49 * 100 = 79.6, rounded up to 80. With fewer than two
    // frames there is nothing to divide by, so the final percentage is shown at once.
    const double shown =
        last > 0 ? std::ceil(_heart->currentFrame() / static_cast<double>(last) * 100) : _lastPerc;
    _percTf->setText(std::to_string(static_cast<int>(shown)) + "%");
}

// Both axes shrink in step, but just the second tween has a callback, so showResult() runs once. A
// resting scale of 1.21 ends at 0.847.
void TestScreenVC::settle() {
    const double to = SETTLED_SCALE * _defScale;
    auto& j = juggler();
    j.tween(pf::owner(this), pf::props::scaleX(_animCont), to, SHRINK_TIME, linear());
    j.tween(pf::owner(this), pf::props::scaleY(_animCont), to, SHRINK_TIME,
            linear([this] { showResult(); }));
    // The number derived from frames can differ from the real percentage by rounding, so the exact
    // one replaces it.
    _percTf->setText(std::to_string(_lastPerc));
}

// The free space is split evenly: a container ending at 500, a limit of 700 and a comment 50 high
// give 575, with 75 above and below. It has to be asked for after the shrinking, which moves the
// container's bottom up.
float TestScreenVC::commentY() const {
    const float contBottom = _animCont->y() + _animCont->height();
    return contBottom + (commentLimit() - contBottom - _commentTf->height()) / 2;
}

void TestScreenVC::showResult() {
    if (!hasInputs()) return;
    setFastBackground(false);
    _fastBackground = false;

    _commentTf->setText(
        Matcher::instance().getTextByPercentage(static_cast<std::uint32_t>(_lastPerc)));
    // The text is set first, so that an override of commentY() can measure it.
    _commentTf->setY(commentY());
    auto& j = juggler();
    j.tween(pf::owner(this), pf::props::alpha(_commentTf), 1, 0.3);
    j.tween(pf::owner(this), pf::props::alpha(_fbBtn), 1, 0.5);

    dispatchEventWith(_kind.events.testCompleted);
    _testBtnTf->setText(LanguageManager::data().again);
    _testBtn->setAccess(pf::AccessInfo{pf::AccessRole::Button, LanguageManager::data().again});
    _isCompleted = true;
    // What the screen now shows: the percentage and the comment.
    pf::announce(std::to_string(_lastPerc) + "%. " + _commentTf->text(), pf::Politeness::Polite);
}

// Sharing has three outcomes: an event when it is unsupported, a plain wall post when no
// shareResult is set, or a post with a drawn card. Touches before the result are ignored here
// because the picture is merely transparent until then.
void TestScreenVC::onShareTouched() {
    if (!_isCompleted) return;
    if (!social.isSupported || !social.isSupported()) {
        dispatchEventWith(_kind.events.facebookNotSupported);
        return;
    }
    const WallPostDataVO post = Matcher::instance().createWallPostData(
        _kind.matchType, static_cast<std::uint32_t>(_lastPerc), _commentTf->text());
    if (!social.shareResult) {
        if (social.autoLoginAndWallPost) social.autoLoginAndWallPost(post);
        return;
    }
    if (_cardUnderWay) return;
    ResultCard::Content content;
    content.matchType = _kind.matchType;
    content.header = _kind.title;
    content.percentage = static_cast<std::uint32_t>(_lastPerc);
    content.comment = _commentTf->text();
    content.title = post.title;
    content.caption = post.caption;
    content.leftName = _testedInputs.leftName;
    content.rightName = _testedInputs.rightName;
    content.leftPicture = _testedInputs.leftPicture;
    content.rightPicture = _testedInputs.rightPicture;
    ShareCardVO card;
    card.fileName = ResultCard::fileName(content.matchType, content.percentage);
    // The link needs both names; a test that fills in pictures instead leaves it at its default.
    if (!content.leftName.empty() && !content.rightName.empty())
        card.namesLink =
            NamesLink::linkFor(QuentaConfig::WEB_PAGE_LINK, content.leftName, content.rightName);
    // Drawn now, encoded on a worker; the share goes on once the picture is there, unless the
    // screen has left meanwhile.
    _cardUnderWay = true;
    // The callbacks can run after the view is destroyed, so they test this weak pointer before
    // they touch any member through this.
    std::weak_ptr<pf::DisplayObject> weak = weak_from_this();
    ResultCard::make(content, _assets,
                     [this, weak, post, card](std::shared_ptr<const std::string> png) mutable {
                         if (!weak.lock()) return;
                         // Cleared before the next test, so that an abandoned share does not block
                         // later touches. shareResult is tested again because social is public and
                         // may have been replaced while the card was encoded.
                         _cardUnderWay = false;
                         if (!hasInputs() || !social.shareResult) return;
                         card.png = std::move(png);
                         social.shareResult(post, card, [this, weak](const std::string& path) {
                             if (!weak.lock()) return;
                             // The path has to be stored before the event, since listeners read it
                             // through cardSavedPath().
                             _cardSavedPath = path;
                             dispatchEventWith(CARD_SAVED);
                         });
                     });
}

void TestScreenVC::didExitScene() {
    // Leaving works without an engine, so this asks for it directly instead of through juggler(),
    // which would throw.
    auto* engine = pf::DisplayEngine::current();
    if (engine) {
        if (_heart) {
            _heart->pause();
            engine->juggler().remove(_heart.get());
        }
        // Cancelling by owner also stops the callbacks that would start further steps. It comes
        // before releaseInputs(), so no tween of this view is running when the inputs go.
        engine->juggler().removeByOwner(this);
    }
    // A visit that leaves before its result would otherwise leave the background fast.
    if (_fastBackground) {
        setFastBackground(false);
        _fastBackground = false;
    }
    releaseInputs();
    removeFromParent();
}
