/*
 * Builds and runs a test screen with two picture slots and a heart that fills to the percentage. A
 * tapped slot leads through an event to the intake, whose picture lands in showMedia(). With both
 * slots filled, Test stores the percentage and starts the analysing blinks, which end by
 * announcing the result. The screen then waits for onResumeResult(), after which the heart counts
 * up, shrinks and makes way for the comment. Tweens are registered with the screen as owner, so
 * didExitScene() can remove them together.
 */
#include "app/screens/palm/view/PictureScreenVC.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/GameConfig.hpp"
#include "app/Matcher.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/resources/model/AssetList.hpp"
#include "app/modules/resources/model/IAssetModel.hpp"
#include "app/services/core/APIManager.hpp"
#include "app/services/social/Facebook.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/Random.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Props.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/tween/Owner.hpp"

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFF;
// Sizes used when a picture is missing, so that the rest still lays out.
constexpr float HEADER_HEIGHT = 150;
constexpr float BUTTON_HEIGHT = 110;
constexpr float SLOT_WIDTH = 220;
constexpr float SLOT_HEIGHT = 260;

// Throws when no engine is running, so callers need no null check. didExitScene() asks the engine
// directly instead, because it has to work without one too.
pf::Juggler& juggler() {
    auto* engine = pf::DisplayEngine::current();
    if (!engine) throw std::logic_error("PictureScreenVC needs a running display engine");
    return engine->juggler();
}

// Constant speed, with a follow-up that runs when the tween completes; an empty function means
// none.
pf::TweenOptions linear(std::function<void()> onComplete = {}) {
    pf::TweenOptions o;
    o.transition = pf::Transition::Linear;
    o.onComplete = std::move(onComplete);
    return o;
}

// A missing picture or a null asset model gives null and a log line, and build() goes on with the
// substitute sizes.
pf::TexturePtr picture(const std::shared_ptr<IAssetModel>& assets, const std::string& name) {
    pf::TexturePtr texture = assets ? assets->getPermanentAsset(name) : nullptr;
    if (!texture) pf::log("PictureScreenVC: no picture named \"" + name + "\"");
    return texture;
}

}  // namespace

// The lambdas look up the API manager at each call, not when the screen is made.
PictureScreenVC::Social PictureScreenVC::defaultSocial() {
    return {[] { return APIManager::instance().social().isSupported(); },
            [](const WallPostDataVO& post) {
                APIManager::instance().social().autoLoginAndWallPost(post);
            }};
}

PictureScreenVC::PictureScreenVC(Kind kind) : _kind(std::move(kind)) {
    setName(_kind.viewName);
}

PictureScreenVC::~PictureScreenVC() = default;

std::shared_ptr<pf::TextField> PictureScreenVC::makeText(float w, float h, const std::string& text,
                                                         float size, const std::string& name) {
    auto tf = std::make_shared<pf::TextField>(w, h, text, GameConfig::MAIN_FONT, size, WHITE);
    tf->setName(name);
    tf->setAutoScale(true);
    tf->setHAlign(pf::HAlign::Center);
    tf->setVAlign(pf::VAlign::Center);
    // The Test label lies over its button, so a label that took touches would keep them from the
    // button.
    tf->setTouchable(false);
    return tf;
}

// Zero until build() has made the heart.
int PictureScreenVC::frameCount() const {
    return _heart ? _heart->numFrames() : 0;
}

// The order is fixed: layout() measures what build() created, and swingVerAnim() takes its range
// from the resting height that layout() stores in _defAnimContY.
void PictureScreenVC::initialize(const std::shared_ptr<IAssetModel>& assetModel) {
    build(assetModel);
    layout();
    swingVerAnim();
    contentReady();
}

// Adds the children back to front, since later ones lie over earlier ones, and sets their
// horizontal places. The heights of the rows wait for layout(), which needs the sizes of all the
// parts first.
void PictureScreenVC::build(const std::shared_ptr<IAssetModel>& assetModel) {
    const auto& lang = LanguageManager::data();
    const float W = static_cast<float>(GameConfig::RESOLUTION.x);

    _header = std::make_shared<pf::Image>(picture(assetModel, AssetList::TOP_HEADER));
    _header->setName("_header");
    _header->setWidth(W);
    addChild(_header);
    const float headerH = _header->texture() ? _header->height() : HEADER_HEIGHT;
    _headerTf = makeText(W, headerH, _kind.title, 100, "_headerTf");
    addChild(_headerTf);

    // The animation container: the heart, the percentage over it and the share picture at its
    // foot. Only the share picture takes touches, so the slots stay reachable beneath it.
    _animCont = std::make_shared<pf::Sprite>();
    _animCont->setName("_animCont");
    std::vector<pf::TexturePtr> frames;
    if (assetModel) frames = assetModel->getPermanentAssets("Frame-");
    if (frames.empty()) pf::log("PictureScreenVC: no pictures named \"Frame-\"...");
    _heart = std::make_shared<pf::MovieClip>(std::move(frames), 24);
    _heart->setName("_heart");
    _heart->setScale(2);
    _heart->setTouchable(false);
    // The clip's own playback stays off because tweens of currentFrame move the heart. It is added
    // to the juggler by hand, so didExitScene() also takes it out by hand.
    _heart->pause();
    juggler().add(_heart);
    _animCont->addChild(_heart);

    // Measured after the heart is doubled in scale, so the centred text sits in the middle of the
    // heart as drawn.
    _percTf = makeText(_heart->width(), _heart->height(), lang.analysing, 60, "_percTf");
    _percTf->setVisible(false);
    _animCont->addChild(_percTf);

    _fbBtn = std::make_shared<pf::Image>(picture(assetModel, AssetList::FACEBOOK));
    _fbBtn->setName("_fbBtn");
    // Alpha 0 hides the picture but does not stop touches, which is why onShareTouched() checks
    // for completion.
    _fbBtn->setAlpha(0);
    _fbBtn->setPosition((_heart->width() - _fbBtn->width()) / 2,
                        _percTf->y() + _percTf->height() - _fbBtn->height());
    _animCont->addChild(_fbBtn);
    addChild(_animCont);

    _commentTf = makeText(W - 30, COMMENT_HEIGHT, "", 70, "_commentTf");
    _commentTf->setX(15);
    _commentTf->setAlpha(0);
    addChild(_commentTf);

    const auto slot = picture(assetModel, _kind.slotPicture);
    // The slots are centred on 20 % and 80 % of the width: 128 and 512 on a canvas 640 wide. With
    // the pivot in the middle, x and y mean a slot's centre from here on, and showMedia() and
    // layout() count on that.
    for (auto [node, name, x] : {std::tuple{&_leftPalmNode, "_leftPalmNode", 0.2f * W},
                                 std::tuple{&_rightPalmNode, "_rightPalmNode", 0.8f * W}}) {
        *node = std::make_shared<pf::Image>(slot);
        (*node)->setName(name);
        if (!slot) {
            (*node)->setWidth(SLOT_WIDTH);
            (*node)->setHeight(SLOT_HEIGHT);
        }
        (*node)->setPivot((*node)->localBounds().width / 2, (*node)->localBounds().height / 2);
        (*node)->setX(x);
        addChild(*node);
    }
    // The same size goes to the labels and to the intake, so a reduced picture fits the slot as it
    // is drawn.
    const float slotW = slot ? _leftPalmNode->width() : SLOT_WIDTH;
    const float slotH = slot ? _leftPalmNode->height() : SLOT_HEIGHT;
    _yourPhotoTf = makeText(slotW, LABEL_HEIGHT, lang.yourPhoto, 100, "_yourPhotoTf");
    _theirPhotoTf = makeText(slotW, LABEL_HEIGHT, lang.theirPhoto, 100, "_theirPhotoTf");
    _yourPhotoTf->setX(_leftPalmNode->x() - slotW / 2);
    _theirPhotoTf->setX(_rightPalmNode->x() - slotW / 2);
    addChild(_yourPhotoTf);
    addChild(_theirPhotoTf);

    _testBtn = std::make_shared<pf::Button>(picture(assetModel, AssetList::BUTTON));
    _testBtn->setName("_testBtn");
    // The button's text is a separate child that would not shrink along with it, so the button
    // keeps its size while pressed.
    _testBtn->setScaleWhenDown(1);
    _testBtn->setWidth(W);
    _testBtn->setX((W - _testBtn->width()) / 2);
    addChild(_testBtn);
    const float buttonW = _testBtn->image()->texture() ? _testBtn->width() : W;
    const float buttonH = _testBtn->image()->texture() ? _testBtn->height() : BUTTON_HEIGHT;
    // With a button as wide as the canvas, 0.3 of the width on each side of a label 0.4 wide
    // centres it.
    _testBtnTf = makeText(0.4f * buttonW, buttonH, lang.test, 100, "_testBtnTf");
    _testBtnTf->setX(0.3f * W);
    addChild(_testBtnTf);

    backBtnTf = makeText(0.4f * buttonW, buttonH - 25, lang.back, 100, "backBtnTf");
    backBtnTf->setX(0.3f * W);
    addChild(backBtnTf);
    // The Back label takes no touches, so this invisible quad of the same size takes them for it.
    _backBtnArea = std::make_shared<pf::Quad>(backBtnTf->width(), backBtnTf->height());
    _backBtnArea->setName("_backBtnArea");
    _backBtnArea->setAlpha(0);
    _backBtnArea->setX(backBtnTf->x());
    addChild(_backBtnArea);

    _subs.push_back(_testBtn->addEventListener(pf::DisplayEvents::TRIGGERED,
                                               [this](pf::Event&) { onTestTriggered(); }));
    onTouchEnded(_backBtnArea, [this] { dispatchEventWith(_kind.events.backClicked); });
    onTouchEnded(_fbBtn, [this] { onShareTouched(); });
    onTouchEnded(_leftPalmNode, [this] { onSlotTapped(true); });
    onTouchEnded(_rightPalmNode, [this] { onSlotTapped(false); });

    // The callbacks set below hold this screen's bare pointer; didExitScene() has them dropped
    // through stop().
    _intake =
        std::make_unique<PictureIntake>(slotW, slotH, pf::Camera::create(), pf::Gallery::create());
    _intake->onPicture = [this](int slot, std::shared_ptr<const pf::Raster> reduced) {
        showMedia(slot == 0, std::move(reduced));
    };
    _intake->onRefused = [this] { dispatchEventWith(_kind.events.imageNotSupported); };
}

// Places the buttons upwards from the foot of the canvas, then fits the heart and the slots into
// what is left below the header. It sets _defScale and _defAnimContY, on which the later
// animations depend.
void PictureScreenVC::layout() {
    const float W = static_cast<float>(GameConfig::RESOLUTION.x);
    const float H = static_cast<float>(GameConfig::RESOLUTION.y);

    backBtnTf->setY(H - 100 - backBtnTf->height());
    _backBtnArea->setY(backBtnTf->y());
    _testBtn->setY(backBtnTf->y() - 25 - _testBtn->height());
    _testBtnTf->setY(_testBtn->y());

    // Only the horizontal pivot moves, so scaling keeps the heart centred sideways while its top
    // edge holds and its bottom edge travels.
    _animCont->setPivotX(_animCont->localBounds().x + _animCont->localBounds().width / 2);
    _animCont->setX(W / 2);

    // The heart grows in steps of 10 % while the three gaps around it and the slots are wider
    // than the threshold, but never past the canvas width (tall screens). A container with no
    // height cannot grow.
    const float headerBottom = _headerTf->y() + _headerTf->height();
    const float slotH = _leftPalmNode->height();
    // What the heart and the three gaps have to share once the slots are taken off.
    const float room = _testBtn->y() - headerBottom - slotH;
    // A room of 500 and a heart 350 high leave gaps of 50. The cast cuts towards zero, so an
    // overlap of 2 units in all still counts as a gap of 0, not as a negative one.
    auto gapNow = [&] { return static_cast<int>((room - _animCont->height()) / 3); };
    auto scaleBy = [&](float factor) {
        _animCont->setScaleX(_animCont->scaleX() * factor);
        _animCont->setScaleY(_animCont->scaleY() * factor);
    };
    int gap = gapNow();
    // Each step makes the heart higher and so the gap smaller, which ends the loop: in a room of
    // 900, a height of 300 gives 200, and 330 gives 190.
    while (gap > GROWTH_GAP && _animCont->height() > 0 && _animCont->width() * 1.1f <= W) {
        scaleBy(1.1f);
        gap = gapNow();
    }
    // Between the heart and the slots the result needs the labels and, below the settled heart
    // at the low point of its swing, the comment. Where equal gaps leave less (short canvases,
    // tablets), the middle gap takes what the result needs, the two others share the rest, and
    // the heart shrinks in the same steps until they keep the slots' frames off the Test button.
    auto middleNeeded = [&] {
        // The heart's top holds while it settles, so the strip freed at its bottom counts towards
        // the comment's room. A smaller heart frees less, so this need is worked out anew after
        // each step.
        return LABEL_RAISE + SWING + COMMENT_HEIGHT -
               static_cast<float>(1 - SETTLED_SCALE) * _animCont->height();
    };
    int top = gap, middle = gap;
    if (gap < 0 || static_cast<float>(gap) < middleNeeded()) {
        // Also stores the middle gap as a side effect, so top and middle always belong to the same
        // heart size.
        auto outerNow = [&] {
            middle = static_cast<int>(std::ceil(middleNeeded()));
            return static_cast<int>((room - _animCont->height() - static_cast<float>(middle)) / 2);
        };
        top = outerNow();
        // The height test ends the loop on a canvas where even a tiny heart leaves too little
        // room.
        while (top < FRAME_BORDER && _animCont->height() > 1) {
            scaleBy(1 / 1.1f);
            top = outerNow();
        }
    }
    // Read after both loops, because settle() shrinks from the final scale.
    _defScale = _animCont->scaleX();

    _animCont->setY(headerBottom + static_cast<float>(top));
    _defAnimContY = _animCont->y();
    // Half the slot height is added because y is the slot's centre: a heart ending at 500, a
    // middle gap of 60 and a slot 260 high give 690.
    const float slotY =
        _animCont->y() + _animCont->height() + slotH / 2 + static_cast<float>(middle);
    _leftPalmNode->setY(slotY);
    _rightPalmNode->setY(slotY);
    const float labelY = slotY - slotH / 2 - LABEL_RAISE;
    _yourPhotoTf->setY(labelY);
    _theirPhotoTf->setY(labelY);
    // Only the start of the first swing moves; the rest keeps the positions taken above.
    if (gap < 0) _animCont->setY(_animCont->y() + 15);
}

// The first tween runs once, from wherever the container stands down to the low point. The endless
// swing begins there with fixed ends, so a shifted starting place does not carry over into it.
void PictureScreenVC::swingVerAnim() {
    const auto self = pf::owner(this);
    const double low = _defAnimContY + SWING, high = _defAnimContY;
    // Held weakly, so that a waiting callback does not keep the container alive.
    std::weak_ptr<pf::Sprite> cont = _animCont;
    juggler().tween(self, pf::props::y(_animCont), low, 1, linear([this, cont, low, high] {
                        auto c = cont.lock();
                        if (!c) return;
                        pf::TweenOptions swing = linear();
                        // Zero repeats without end; with reverse set, the heart goes back and
                        // forth instead of jumping to the start.
                        swing.repeatCount = 0;
                        swing.reverse = true;
                        juggler().tweenFromTo(pf::owner(this), pf::props::y(c), low, high, 1,
                                              swing);
                    }));
}

void PictureScreenVC::onTouchEnded(const std::shared_ptr<pf::DisplayObject>& object,
                                   std::function<void()> fn) {
    _subs.push_back(pf::onTap(*object, std::move(fn)));
}

void PictureScreenVC::onSlotTapped(bool left) {
    if (_analysing) return;
    // The side is remembered because the answer to the Camera/Gallery choice comes later and does
    // not name a slot.
    _isLeftImage = left;
    dispatchEventWith(_kind.events.cameraClicked);
}

void PictureScreenVC::takePhotoWithCam() {
    if (_intake) _intake->takePhotoWithCam(_isLeftImage ? 0 : 1);
}

void PictureScreenVC::selectFromGallery() {
    if (_intake) _intake->selectFromGallery(_isLeftImage ? 0 : 1);
}

// For callers that name no side: the picture goes to the slot tapped last.
void PictureScreenVC::showMedia(std::shared_ptr<const pf::Raster> reduced) {
    showMedia(_isLeftImage, std::move(reduced));
}

// Replaces one slot's picture and frame, and keeps the raster itself, since the match compares
// rasters and not textures. A null or empty raster leaves the slot as it was.
void PictureScreenVC::showMedia(bool left, std::shared_ptr<const pf::Raster> reduced) {
    if (!reduced || reduced->empty() || !_leftPalmNode) return;
    auto& slot = left ? _leftPalmNode : _rightPalmNode;
    auto& image = left ? _leftImage : _rightImage;
    auto& frame = left ? _leftFrame : _rightFrame;
    if (image) image->removeFromParent();
    if (frame) frame->removeFromParent();

    // One pixel of the reduced picture per canvas unit: it is exactly the slot picture's size.
    auto data =
        pf::TextureData::fromPixels(reduced->width(), reduced->height(), reduced->pixels().data());
    image = std::make_shared<pf::Image>(std::make_shared<pf::Texture>(data, 1.0f));
    image->setName(left ? "_leftImage" : "_rightImage");
    image->setSmoothing(true);
    image->setTouchable(false);
    // The slot's position is its centre: a picture of 220 by 146 in a slot centred at 128, 690
    // goes to 18, 617.
    image->setPosition(slot->x() - image->width() / 2, slot->y() - image->height() / 2);

    frame = std::make_shared<pf::Quad>(image->width() + 2 * FRAME_BORDER,
                                       image->height() + 2 * FRAME_BORDER, WHITE);
    frame->setName(left ? "_leftFrame" : "_rightFrame");
    frame->setTouchable(false);
    frame->setPosition(image->x() - FRAME_BORDER, image->y() - FRAME_BORDER);

    addChild(frame);
    addChild(image);
    // The slot picture stays on top, invisible, and still takes the taps.
    addChild(slot);
    // A blink from an earlier tap on Test may still be running and would bring the empty slot's
    // picture back over the new one.
    juggler().removeTweensOf(slot.get());
    slot->setAlpha(0);

    (left ? _leftPicture : _rightPicture) = std::move(reduced);
    (left ? isThereFirstImage : isThereSecondImage) = true;
}

// Fades to 0.3 and back to 1, then calls itself for the remaining cycles, so 2 cycles are four
// tweens of BLINK_HALF each. The follow-up is moved from one callback to the next and runs once,
// after the last cycle. If the object has gone meanwhile, the chain ends without it.
void PictureScreenVC::blinkAnim(const std::shared_ptr<pf::DisplayObject>& object, int cycles,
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
                                    blinkAnim(again, cycles - 1, std::move(followUp));
                                } else if (followUp) {
                                    followUp();
                                }
                            }));
                    }));
}

void PictureScreenVC::onTestTriggered() {
    if (!_leftPalmNode) return;  // not built
    // After the result the same button serves as Again and only dispatches the event; changing the
    // screen is left to the listener.
    if (_isCompleted) {
        dispatchEventWith(_kind.events.againClicked);
        return;
    }
    // Once a sequence has started its percentage stands, even if an intake that was still
    // under way has replaced a picture since.
    if (!_analysing) {
        // The sides are tested separately, so two empty slots both blink. The zero stored here is
        // what holds the sequence back at the end of this method.
        if (!isThereSecondImage) {
            blinkAnim(_rightPalmNode, EMPTY_SLOT_BLINKS, {});
            _lastPerc = 0;
        }
        if (!isThereFirstImage) {
            blinkAnim(_leftPalmNode, EMPTY_SLOT_BLINKS, {});
            _lastPerc = 0;
        }
        if (isThereFirstImage && isThereSecondImage) {
            _lastPerc =
                Matcher::instance().matchPalmOrFace(_leftPicture.get(), _rightPicture.get());
        }
    }
    if (_lastPerc > 0) startAnalysing();
}

// Starts two chains side by side, the blinking text and the filling heart. Both run
// ANALYSING_BLINKS rounds of two BLINK_HALF tweens and so take equally long, but only the text's
// chain announces the result.
void PictureScreenVC::startAnalysing() {
    _percTf->setText(LanguageManager::data().analysing);
    _percTf->setVisible(true);
    blinkAnim(_percTf, ANALYSING_BLINKS,
              [this] { dispatchEventWith(_kind.events.willShowResult); });
    randomFillAnim(ANALYSING_BLINKS);
    // These settings are static and outlive the screen. _fastBackground records that they were
    // changed, so that either showResult() or didExitScene() puts them back.
    GameConfig::colorChangeInterval = 0.5;
    GameConfig::colorChangeTime = 0.3;
    _fastBackground = true;
    // The pictures can no longer be changed.
    _analysing = true;
    _leftPalmNode->setTouchable(false);
    _rightPalmNode->setTouchable(false);
}

// Fills the heart to a random level, empties it again and repeats. The level lies between 30 and
// 99 %, so with 50 frames the target runs from 14 to 48.5 and stays short of the last frame, 49.
void PictureScreenVC::randomFillAnim(int times) {
    const int k = 30 + static_cast<int>(pf::Random::instance().below(70));
    const double to = frameCount() * k / 100.0 - 1;
    juggler().tween(pf::owner(this), pf::props::currentFrame(_heart), to, BLINK_HALF,
                    linear([this, times] {
                        juggler().tween(pf::owner(this), pf::props::currentFrame(_heart), 0,
                                        BLINK_HALF, linear([this, times] {
                                            if (times > 1) randomFillAnim(times - 1);
                                        }));
                    }));
}

// Called once the wait for the advert is over. The heart starts again from empty and counts up to
// its share of the frames: 80 % of 50 frames ends at frame 39.
void PictureScreenVC::onResumeResult() {
    if (!_heart || !_leftPalmNode) return;  // not built, or the screen has left
    _heart->setCurrentFrame(0);
    pf::TweenOptions count = linear([this] { settle(); });
    count.onUpdate = [this] { onCountUpdate(); };
    juggler().tween(pf::owner(this), pf::props::currentFrame(_heart),
                    frameCount() * static_cast<double>(_lastPerc) / 100.0 - 1, COUNT_TIME, count);
}

void PictureScreenVC::onCountUpdate() {
    // The shown number follows the whole frame reached, so it moves in steps.
    const int last = frameCount() - 1;
    // Frame 39 of 50 gives 39 / 49 * 100 = 79.6, rounded up to 80. At 81 % the target is 39.5,
    // which still shows frame 39 and 80, so settle() writes the stored number itself. With fewer
    // than two frames the division is avoided and the stored percentage shows throughout.
    const double shown = last > 0
                             ? std::ceil(_heart->currentFrame() / static_cast<double>(last) * 100)
                             : static_cast<double>(_lastPerc);
    _percTf->setText(std::to_string(static_cast<int>(shown)) + "%");
}

void PictureScreenVC::settle() {
    // Relative to the scale layout() chose: a heart grown by two steps to 1.21 shrinks to
    // SETTLED_SCALE times 1.21.
    const double to = SETTLED_SCALE * _defScale;
    auto& j = juggler();
    // Both axes run for the same time, which keeps the heart's proportions. Only the second
    // carries the follow-up, so showResult() runs once.
    j.tween(pf::owner(this), pf::props::scaleX(_animCont), to, SHRINK_TIME, linear());
    j.tween(pf::owner(this), pf::props::scaleY(_animCont), to, SHRINK_TIME,
            linear([this] { showResult(); }));
    _percTf->setText(std::to_string(_lastPerc));
}

void PictureScreenVC::showResult() {
    if (!_leftPalmNode) return;
    // The same pace that didExitScene() restores when the screen leaves before its result.
    GameConfig::colorChangeInterval = 2;
    GameConfig::colorChangeTime = 1;
    _fastBackground = false;

    _commentTf->setText(Matcher::instance().getTextByPercentage(_lastPerc));
    // Midway between the heart and the labels, but never where the swinging heart reaches.
    const float contBottom = _animCont->y() + _animCont->height();
    // The bottom above depends on where the swing happens to be at this moment; this one is taken
    // at its low point.
    const float lowestBottom = static_cast<float>(_defAnimContY) + SWING + _animCont->height();
    // With the heart's bottom at 480, the labels at 620 and a comment 80 high, midway is 480 + 30
    // = 510. If the swing reaches down to 515, the comment goes to 515.
    _commentTf->setY(std::max(
        contBottom + (_yourPhotoTf->y() - contBottom - _commentTf->height()) / 2, lowestBottom));
    auto& j = juggler();
    j.tween(pf::owner(this), pf::props::alpha(_commentTf), 1, 0.3);
    j.tween(pf::owner(this), pf::props::alpha(_fbBtn), 1, 0.5);

    // Listeners run before _isCompleted is set. From then on Test means Again and the share
    // picture answers touches.
    dispatchEventWith(_kind.events.testCompleted);
    _testBtnTf->setText(LanguageManager::data().again);
    _isCompleted = true;
}

// A missing isSupported function counts as not supported and leads to the alert event. A supported
// service without a posting function does nothing.
void PictureScreenVC::onShareTouched() {
    if (!_isCompleted) return;
    if (social.isSupported && social.isSupported()) {
        if (social.autoLoginAndWallPost) {
            social.autoLoginAndWallPost(Matcher::instance().createWallPostData(
                _kind.matchType, _lastPerc, _commentTf->text()));
        }
    } else {
        dispatchEventWith(_kind.events.facebookNotSupported);
    }
}

void PictureScreenVC::didExitScene() {
    // Stopped first, so that no picture arrives while the rest is taken down.
    if (_intake) _intake->stop();
    auto* engine = pf::DisplayEngine::current();
    if (engine) {
        if (_heart) {
            _heart->pause();
            engine->juggler().remove(_heart.get());
        }
        // The tween callbacks use the screen's bare pointer, so they must be gone before the
        // screen is. The heart was added without an owner and is removed separately above.
        engine->juggler().removeByOwner(this);
    }
    // A visit that leaves before its result would otherwise leave the background fast.
    if (_fastBackground) {
        GameConfig::colorChangeInterval = 2;
        GameConfig::colorChangeTime = 1;
        _fastBackground = false;
    }
    removeFromParent();
}
