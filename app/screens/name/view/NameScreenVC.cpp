#include "app/screens/name/view/NameScreenVC.hpp"

#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "app/GameConfig.hpp"
#include "app/MatchTypes.hpp"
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

pf::Juggler& juggler() {
    auto* engine = pf::DisplayEngine::current();
    if (!engine) throw std::logic_error("NameScreenVC needs a running display engine");
    return engine->juggler();
}

pf::TweenOptions linear(std::function<void()> onComplete = {}) {
    pf::TweenOptions o;
    o.transition = pf::Transition::Linear;
    o.onComplete = std::move(onComplete);
    return o;
}

pf::TexturePtr picture(const std::shared_ptr<IAssetModel>& assets, const std::string& name) {
    pf::TexturePtr texture = assets ? assets->getPermanentAsset(name) : nullptr;
    if (!texture) pf::log("NameScreenVC: no picture named \"" + name + "\"");
    return texture;
}

}  // namespace

NameScreenVC::Social NameScreenVC::defaultSocial() {
    return {[] { return APIManager::instance().social().isSupported(); },
            [](const WallPostDataVO& post) {
                APIManager::instance().social().autoLoginAndWallPost(post);
            }};
}

NameScreenVC::NameScreenVC() {
    setName("NameScreenVC");
}

NameScreenVC::~NameScreenVC() = default;

std::shared_ptr<pf::TextField> NameScreenVC::makeText(float w, float h, const std::string& text,
                                                      float size, const std::string& name) {
    auto tf = std::make_shared<pf::TextField>(w, h, text, GameConfig::MAIN_FONT, size, WHITE);
    tf->setName(name);
    tf->setAutoScale(true);
    tf->setHAlign(pf::HAlign::Center);
    tf->setVAlign(pf::VAlign::Center);
    tf->setTouchable(false);
    return tf;
}

int NameScreenVC::frameCount() const {
    return _heart ? _heart->numFrames() : 0;
}

void NameScreenVC::initialize(const std::shared_ptr<IAssetModel>& assetModel) {
    build(assetModel);
    layout();
    startSwings();
    contentReady();
}

void NameScreenVC::build(const std::shared_ptr<IAssetModel>& assetModel) {
    const auto& lang = LanguageManager::data();
    const float W = static_cast<float>(GameConfig::RESOLUTION.x);
    const float fieldW = W - 200;

    _header = std::make_shared<pf::Image>(picture(assetModel, AssetList::TOP_HEADER));
    _header->setName("_header");
    _header->setWidth(W);
    addChild(_header);
    const float headerH = _header->texture() ? _header->height() : HEADER_HEIGHT;
    _headerTf = makeText(W, headerH, lang.nameMatch, 100, "_headerTf");
    addChild(_headerTf);

    // Touches on a field (which takes none itself) reach the area beneath it.
    _yourNameArea = std::make_shared<pf::Quad>(fieldW, AREA_HEIGHT);
    _yourNameArea->setName("_yourNameArea");
    _theirNameArea = std::make_shared<pf::Quad>(fieldW, AREA_HEIGHT);
    _theirNameArea->setName("_theirNameArea");
    for (const auto& area : {_yourNameArea, _theirNameArea}) {
        area->setAlpha(0);
        area->setX(100);
        addChild(area);
    }

    _yourNameInput =
        std::make_shared<pf::TextInput>(fieldW, FIELD_HEIGHT, "Fredoka One", 40, WHITE);
    _yourNameInput->setName("_yourNameInput");
    _theirNameInput =
        std::make_shared<pf::TextInput>(fieldW, FIELD_HEIGHT, "Fredoka One", 40, WHITE);
    _theirNameInput->setName("_theirNameInput");
    for (const auto& input : {_yourNameInput, _theirNameInput}) {
        input->setMaxChars(MAX_NAME_UNITS);
        input->setHAlign(pf::HAlign::Center);
        input->setTouchable(false);
        input->setX(100);
        addChild(input);
    }

    _yourNamePrompt = makeText(fieldW, FIELD_HEIGHT, lang.yourName, 40, "_yourNamePrompt");
    _theirNamePrompt = makeText(fieldW, FIELD_HEIGHT, lang.theirName, 40, "_theirNamePrompt");
    for (const auto& prompt : {_yourNamePrompt, _theirNamePrompt}) {
        prompt->setX(100);
        addChild(prompt);
    }

    // The heart container: the heart, the percentage over it and the share picture at its
    // foot. Only the share picture takes touches, so the name areas stay reachable where a
    // tall heart covers them.
    _animCont = std::make_shared<pf::Sprite>();
    _animCont->setName("_animCont");
    std::vector<pf::TexturePtr> frames;
    if (assetModel) frames = assetModel->getPermanentAssets("Frame-");
    if (frames.empty()) pf::log("NameScreenVC: no pictures named \"Frame-\"...");
    _heart = std::make_shared<pf::MovieClip>(std::move(frames), 24);
    _heart->setName("_heart");
    _heart->setScale(2);
    _heart->setTouchable(false);
    _heart->pause();
    juggler().add(_heart);
    _animCont->addChild(_heart);

    _percTf = makeText(_heart->width(), _heart->height(), lang.analysing, 60, "_percTf");
    _percTf->setVisible(false);
    _animCont->addChild(_percTf);

    _fbBtn = std::make_shared<pf::Image>(picture(assetModel, AssetList::FACEBOOK));
    _fbBtn->setName("_fbBtn");
    _fbBtn->setAlpha(0);
    _fbBtn->setPosition((_heart->width() - _fbBtn->width()) / 2,
                        _percTf->y() + _percTf->height() - _fbBtn->height());
    _animCont->addChild(_fbBtn);
    addChild(_animCont);

    _commentTf = makeText(W - 30, 50, "", 70, "_commentTf");
    _commentTf->setX(15);
    _commentTf->setAlpha(0);
    addChild(_commentTf);

    const auto tiny = picture(assetModel, AssetList::TINY_HEART);
    for (int i = 0; i < 4; ++i) {
        auto heart = std::make_shared<pf::Image>(tiny);
        heart->setName("_tinyHeart" + std::to_string(i + 1));
        heart->setTouchable(false);
        // Even ones sit at a field's left edge, mirrored so that they extend to the left.
        if (i % 2 == 0) {
            heart->setScaleX(-1);
            heart->setX(100);
        } else {
            heart->setX(W - 100);
        }
        _tinyHearts.push_back(heart);
        addChild(heart);
    }

    _testBtn = std::make_shared<pf::Button>(picture(assetModel, AssetList::BUTTON));
    _testBtn->setName("_testBtn");
    _testBtn->setScaleWhenDown(1);
    _testBtn->setWidth(W);
    _testBtn->setX((W - _testBtn->width()) / 2);
    addChild(_testBtn);
    const float buttonW = _testBtn->image()->texture() ? _testBtn->width() : W;
    const float buttonH = _testBtn->image()->texture() ? _testBtn->height() : BUTTON_HEIGHT;
    _testBtnTf = makeText(0.4f * buttonW, buttonH, lang.test, 100, "_testBtnTf");
    _testBtnTf->setX(0.3f * W);
    addChild(_testBtnTf);

    backBtnTf = makeText(0.4f * buttonW, buttonH - 25, lang.back, 100, "backBtnTf");
    backBtnTf->setX(0.3f * W);
    addChild(backBtnTf);
    _backBtnArea = std::make_shared<pf::Quad>(backBtnTf->width(), backBtnTf->height());
    _backBtnArea->setName("_backBtnArea");
    _backBtnArea->setAlpha(0);
    _backBtnArea->setX(backBtnTf->x());
    addChild(_backBtnArea);

    _subs.push_back(_testBtn->addEventListener(pf::DisplayEvents::TRIGGERED,
                                               [this](pf::Event&) { onTestClicked(); }));
    onTouchEnded(_backBtnArea, [this] { dispatchEventWith(BACK_CLICKED); });
    onTouchEnded(_fbBtn, [this] { onShareTouched(); });
    onTouchEnded(_yourNameArea, [this] { focusField(_yourNameInput, _yourNamePrompt); });
    onTouchEnded(_theirNameArea, [this] { focusField(_theirNameInput, _theirNamePrompt); });
    // A field left empty shows its prompt again.
    for (auto [input, prompt] : {std::pair{_yourNameInput, _yourNamePrompt},
                                 std::pair{_theirNameInput, _theirNamePrompt}}) {
        std::weak_ptr<pf::TextInput> in = input;
        std::weak_ptr<pf::TextField> pr = prompt;
        _focusSubs.push_back(
            input->addEventListener(pf::TextInput::FOCUS_OUT, [in, pr](pf::Event&) {
                auto field = in.lock();
                auto shown = pr.lock();
                if (field && shown && field->text().empty()) shown->setVisible(true);
            }));
    }
}

void NameScreenVC::layout() {
    const float W = static_cast<float>(GameConfig::RESOLUTION.x);
    const float H = static_cast<float>(GameConfig::RESOLUTION.y);

    backBtnTf->setY(H - 100 - backBtnTf->height());
    _backBtnArea->setY(backBtnTf->y());
    _testBtn->setY(backBtnTf->y() - 50 - _testBtn->height());
    _testBtnTf->setY(_testBtn->y());

    _animCont->setPivotX(_animCont->localBounds().x + _animCont->localBounds().width / 2);
    _animCont->setX(W / 2);

    // The heart grows in steps of 10 % while the four gaps around the fields and the heart
    // are wider than the threshold. The heart is already 560 units wide and 500 high, so two
    // limits keep the screen usable: it never grows past the canvas width (tall screens), and
    // on a short canvas it shrinks in the same steps until the gaps are no longer negative,
    // so that the fields stay clear of the header, the heart and the Test button (tablets).
    // A container with no height can do neither.
    const float headerBottom = _headerTf->y() + _headerTf->height();
    auto gapNow = [&] {
        return static_cast<int>(
            (_testBtn->y() - headerBottom - _animCont->height() - 2 * FIELD_HEIGHT) / 4);
    };
    auto scaleBy = [&](float factor) {
        _animCont->setScaleX(_animCont->scaleX() * factor);
        _animCont->setScaleY(_animCont->scaleY() * factor);
    };
    int gap = gapNow();
    while (gap > GROWTH_GAP && _animCont->height() > 0 && _animCont->width() * 1.1f <= W) {
        scaleBy(1.1f);
        gap = gapNow();
    }
    while (gap < 0 && _animCont->height() > 1) {
        scaleBy(1 / 1.1f);
        gap = gapNow();
    }
    _defScale = _animCont->scaleX();

    _yourNameInput->setY(headerBottom + static_cast<float>(gap));
    _animCont->setY(_yourNameInput->y() + _yourNameInput->height() + static_cast<float>(gap));
    _defAnimContY = _animCont->y();
    _theirNameInput->setY(_animCont->y() + _animCont->height() + static_cast<float>(gap));

    for (auto [input, prompt, area] :
         {std::tuple{_yourNameInput, _yourNamePrompt, _yourNameArea},
          std::tuple{_theirNameInput, _theirNamePrompt, _theirNameArea}}) {
        prompt->setY(input->y() - PROMPT_RAISE);
        area->setY(input->y() - PROMPT_RAISE);
    }
    for (std::size_t i = 0; i < _tinyHearts.size(); ++i) {
        const auto& field = i < 2 ? _yourNameInput : _theirNameInput;
        auto& heart = _tinyHearts[i];
        heart->setY(field->y() + (field->height() - heart->height()) / 2 - 15);
    }
}

void NameScreenVC::startSwings() {
    auto& j = juggler();
    const auto self = pf::owner(this);
    const double low = _defAnimContY + 15, high = _defAnimContY - 15;
    std::weak_ptr<pf::Sprite> cont = _animCont;
    j.tween(self, pf::props::y(_animCont), low, 1, linear([this, cont, low, high] {
                auto c = cont.lock();
                if (!c) return;
                pf::TweenOptions swing = linear();
                swing.repeatCount = 0;
                swing.reverse = true;
                juggler().tweenFromTo(pf::owner(this), pf::props::y(c), low, high, 1, swing);
            }));
    const float middle = static_cast<float>(GameConfig::RESOLUTION.x) / 2;
    for (const auto& heart : _tinyHearts) {
        pf::TweenOptions swing = linear();
        swing.repeatCount = 0;
        swing.reverse = true;
        const float towardsMiddle = heart->x() < middle ? 20.f : -20.f;
        j.tween(self, pf::props::x(heart), heart->x() + towardsMiddle, 0.4, swing);
    }
}

void NameScreenVC::onTouchEnded(const std::shared_ptr<pf::DisplayObject>& object,
                                std::function<void()> fn) {
    _subs.push_back(pf::onTap(*object, std::move(fn)));
}

void NameScreenVC::focusField(const std::shared_ptr<pf::TextInput>& field,
                              const std::shared_ptr<pf::TextField>& prompt) {
    if (!field) return;  // the screen has left
    prompt->setVisible(false);
    field->setFocus();
}

void NameScreenVC::blink(const std::shared_ptr<pf::DisplayObject>& object, int cycles,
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

void NameScreenVC::onTestClicked() {
    if (!_yourNameInput || !_theirNameInput) return;  // the screen has left
    if (_isCompleted) {
        dispatchEventWith(AGAIN_CLICKED);
        return;
    }
    const std::string& upper = _yourNameInput->text();
    const std::string& lower = _theirNameInput->text();
    const std::int32_t perc = Matcher::instance().matchNamesAndGetPercentage(upper, lower);
    if (upper.empty()) blink(_yourNamePrompt, MISSING_NAME_BLINKS, {});
    if (lower.empty()) blink(_theirNamePrompt, MISSING_NAME_BLINKS, {});
    // A press with a name missing only blinks: a sequence under way keeps its percentage.
    if (perc > 0) {
        _lastPerc = perc;
        startAnalysing();
    }
}

void NameScreenVC::startAnalysing() {
    _percTf->setText(LanguageManager::data().analysing);
    _percTf->setVisible(true);
    blink(_percTf, ANALYSING_BLINKS, [this] { dispatchEventWith(WILL_SHOW_RESULT); });
    moveHeartAtRandom(ANALYSING_BLINKS);
    GameConfig::colorChangeInterval = 0.5;
    GameConfig::colorChangeTime = 0.3;
    _fastBackground = true;
}

void NameScreenVC::moveHeartAtRandom(int times) {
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

void NameScreenVC::onResumeResult() {
    if (!_heart || !_theirNameInput) return;  // not built, or the screen has left
    _heart->setCurrentFrame(0);
    pf::TweenOptions count = linear([this] { settle(); });
    count.onUpdate = [this] { onCountUpdate(); };
    juggler().tween(pf::owner(this), pf::props::currentFrame(_heart),
                    frameCount() * _lastPerc / 100.0 - 1, COUNT_TIME, count);
}

void NameScreenVC::onCountUpdate() {
    // The shown number follows the whole frame reached, so it moves in steps.
    const int last = frameCount() - 1;
    const double shown =
        last > 0 ? std::ceil(_heart->currentFrame() / static_cast<double>(last) * 100) : _lastPerc;
    _percTf->setText(std::to_string(static_cast<int>(shown)) + "%");
}

void NameScreenVC::settle() {
    const double to = 0.7 * _defScale;
    auto& j = juggler();
    j.tween(pf::owner(this), pf::props::scaleX(_animCont), to, SHRINK_TIME, linear());
    j.tween(pf::owner(this), pf::props::scaleY(_animCont), to, SHRINK_TIME,
            linear([this] { showResult(); }));
    _percTf->setText(std::to_string(_lastPerc));
}

void NameScreenVC::showResult() {
    if (!_theirNameInput) return;
    GameConfig::colorChangeInterval = 2;
    GameConfig::colorChangeTime = 1;
    _fastBackground = false;

    _commentTf->setText(
        Matcher::instance().getTextByPercentage(static_cast<std::uint32_t>(_lastPerc)));
    const float contBottom = _animCont->y() + _animCont->height();
    _commentTf->setY(contBottom + (_theirNameInput->y() - contBottom - _commentTf->height()) / 2);
    auto& j = juggler();
    j.tween(pf::owner(this), pf::props::alpha(_commentTf), 1, 0.3);
    j.tween(pf::owner(this), pf::props::alpha(_fbBtn), 1, 0.5);

    dispatchEventWith(TEST_COMPLETED);
    _testBtnTf->setText(LanguageManager::data().again);
    _isCompleted = true;
}

void NameScreenVC::onShareTouched() {
    if (!_isCompleted) return;
    if (social.isSupported && social.isSupported()) {
        if (social.autoLoginAndWallPost) {
            social.autoLoginAndWallPost(Matcher::instance().createWallPostData(
                MatchTypes::NAME, static_cast<std::uint32_t>(_lastPerc), _commentTf->text()));
        }
    } else {
        dispatchEventWith(FACEBOOK_NOT_SUPPORTED);
    }
}

void NameScreenVC::didExitScene() {
    auto* engine = pf::DisplayEngine::current();
    if (engine) {
        if (_heart) {
            _heart->pause();
            engine->juggler().remove(_heart.get());
        }
        engine->juggler().removeByOwner(this);
    }
    // A visit that leaves before its result would otherwise leave the background fast.
    if (_fastBackground) {
        GameConfig::colorChangeInterval = 2;
        GameConfig::colorChangeTime = 1;
        _fastBackground = false;
    }
    _focusSubs.clear();
    for (auto* input : {&_yourNameInput, &_theirNameInput}) {
        if (*input) {
            (*input)->removeFromParent();
            input->reset();
        }
    }
    removeFromParent();
}
