#include "app/screens/mainmenu/view/MainMenuVC.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/GameConfig.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/resources/model/AssetList.hpp"
#include "app/modules/resources/model/IAssetModel.hpp"
#include "app/modules/ui/model/TouchTarget.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MotionPreference.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Props.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/tween/Owner.hpp"

namespace {
constexpr const char* HEART_FRAMES = "Frame-";
constexpr float ROW_OFFSET = 75;  // centres of the picture row below the header
constexpr float MORE_GAME_HEIGHT = 50;
constexpr float MORE_GAME_BOTTOM = 150;  // from the bottom edge of the canvas
constexpr float CAPTION_ABOVE = 35;      // captions' top above the More Games text

// The picture of that name; a missing one is logged by name.
pf::TexturePtr picture(const IAssetModel* assets, const std::string& name) {
    auto texture = assets ? assets->getPermanentAsset(name) : nullptr;
    if (!texture) pf::log("MainMenuVC: no picture named \"" + name + "\"");
    return texture;
}
}  // namespace

MainMenuVC::MainMenuVC() {
    setName("mainMenu");
}

MainMenuVC::~MainMenuVC() = default;

void MainMenuVC::addContent(const std::shared_ptr<IAssetModel>& assetModel) {
    const IAssetModel* assets = assetModel.get();
    const auto& lang = LanguageManager::data();
    const float w = static_cast<float>(GameConfig::RESOLUTION.x);
    const float h = static_cast<float>(GameConfig::RESOLUTION.y);

    // 1. Header band across the canvas, the title over it.
    float headerHeight = 0;
    if (auto texture = picture(assets, AssetList::TOP_HEADER)) {
        _topHeader = std::make_shared<pf::Image>(texture);
        _topHeader->setName("topHeaderImg");
        _topHeader->setWidth(w);
        addChild(_topHeader);
        headerHeight = _topHeader->height();
    }
    _headerTf = std::make_shared<pf::TextField>(w, headerHeight, lang.mainMenuHeader,
                                                GameConfig::MAIN_FONT, 100, 0xFFFFFF);
    _headerTf->setName("headerTf");
    _headerTf->setAutoScale(true);
    _headerTf->setAccess(pf::AccessInfo{pf::AccessRole::Heading, lang.mainMenuHeader});
    addChild(_headerTf);

    // 2. The row of three pictures.
    const float rowY = headerHeight + ROW_OFFSET;
    _mm = addPicture(picture(assets, AssetList::MM), "MMImg", w * 0.2f, rowY);
    _mf = addPicture(picture(assets, AssetList::MF), "MFImg", w * 0.5f, rowY);
    _ff = addPicture(picture(assets, AssetList::FF), "FFImg", w * 0.8f, rowY);
    const float rowBottom = _ff ? _ff->getBounds(this).bottom() : rowY;

    // 3. The heart: on the frame clock, but held at frame 0 until the fill tween moves it.
    auto frames = assets ? assets->getPermanentAssets(HEART_FRAMES) : std::vector<pf::TexturePtr>{};
    if (!frames.empty()) {
        _heart = std::make_shared<pf::MovieClip>(std::move(frames), static_cast<float>(HEART_FPS));
        _heart->setName("heartMc");
        _heart->pause();
        _heart->setCurrentFrame(0);
        _heart->setPivotX(_heart->texture()->width() / 2);
        _heart->setX(w / 2);
        _heart->setScale(HEART_SCALE);
        addChild(_heart);
        if (auto* engine = pf::DisplayEngine::current()) engine->juggler().add(_heart);
    } else {
        pf::log(std::string("MainMenuVC: no pictures named \"") + HEART_FRAMES + "...\"");
    }

    // 4. The prompt.
    _pickTestTf =
        std::make_shared<pf::TextField>(w, 45, lang.pickTest, GameConfig::MAIN_FONT, 70, 0xFFFFFF);
    _pickTestTf->setName("pickTestTf");
    _pickTestTf->setAutoScale(true);
    addChild(_pickTestTf);

    // 5. The test buttons; their heights follow once the captions are laid out.
    nameBtn = addTestButton(picture(assets, AssetList::HEART), "nameBtn", w * 0.2f, NAME_CLICKED);
    palmBtn = addTestButton(picture(assets, AssetList::PALM), "palmBtn", w * 0.5f, PALM_CLICKED);
    cameraBtn =
        addTestButton(picture(assets, AssetList::CAMERA), "cameraBtn", w * 0.8f, CAMERA_CLICKED);

    // 6. More Games: the text takes no touches, an invisible rectangle over it does.
    const float moreGameTop = h - MORE_GAME_HEIGHT - MORE_GAME_BOTTOM;
    _moreGameTf = std::make_shared<pf::TextField>(w, MORE_GAME_HEIGHT, lang.moreGame,
                                                  GameConfig::MAIN_FONT, 60, 0xFFFFFF);
    _moreGameTf->setName("moreGameTf");
    _moreGameTf->setAutoScale(true);
    _moreGameTf->setTouchable(false);
    _moreGameTf->setY(moreGameTop);
    // The text is what a screen reader finds; activating it taps the rectangle over it.
    _moreGameTf->setAccess(pf::AccessInfo{pf::AccessRole::Button, lang.moreGame});
    addChild(_moreGameTf);
    _moreGameBtn = std::make_shared<pf::Quad>(w, MORE_GAME_HEIGHT, 0xFFFFFF);
    _moreGameBtn->setName("moreGameBtn");
    _moreGameBtn->setAlpha(0);
    _moreGameBtn->setY(moreGameTop);
    TouchTarget::apply(*_moreGameBtn);
    addChild(_moreGameBtn);
    _subs.push_back(pf::onTap(*_moreGameBtn, [this] { dispatchEventWith(MORE_GAME); }));

    // 7. Captions above the More Games text; each button then stands on its caption.
    const float captionTop = moreGameTop - CAPTION_ABOVE;
    auto standOnCaption = [&](const std::shared_ptr<pf::Button>& button, const std::string& text,
                              const char* name, float centreX) {
        auto caption = addCaption(text, name, centreX, button ? button->width() : 0, captionTop);
        if (button) button->setY(captionTop - button->height() / 2);
        return caption;
    };
    _nameTf = standOnCaption(nameBtn, lang.nameMatch, "nameMatchTf", w * 0.2f);
    _palmTf = standOnCaption(palmBtn, lang.palmMatch, "palmMatchTf", w * 0.5f);
    _cameraTf = standOnCaption(cameraBtn, lang.photoMatch, "photoMatchTf", w * 0.8f);
    for (auto [button, label, caption] : {std::tuple{nameBtn, &lang.nameMatch, _nameTf},
                                          std::tuple{palmBtn, &lang.palmMatch, _palmTf},
                                          std::tuple{cameraBtn, &lang.photoMatch, _cameraTf}}) {
        if (button) button->setAccess(pf::AccessInfo{pf::AccessRole::Button, *label, caption});
    }

    // 8. Spacing between the row and the buttons.
    layOutHeart(rowBottom, nameBtn ? nameBtn->getBounds(this).y : captionTop);

    // Once its frames are there (they may stream in after the menu shows).
    if (assets) {
        _heartArrived = assets->whenArrived(HEART_FRAMES, [this] { fillHeart(); });
    } else {
        fillHeart();
    }
    // 9. Ready to be revealed.
    contentReady();
}

std::shared_ptr<pf::Image> MainMenuVC::addPicture(const pf::TexturePtr& texture,
                                                  const std::string& name, float centreX,
                                                  float centreY) {
    if (!texture) return nullptr;
    auto image = std::make_shared<pf::Image>(texture);
    image->setName(name);
    image->setPivot(texture->width() / 2, texture->height() / 2);
    image->setPosition(centreX, centreY);
    addChild(image);
    return image;
}

std::shared_ptr<pf::Button> MainMenuVC::addTestButton(const pf::TexturePtr& texture,
                                                      const std::string& name, float centreX,
                                                      const std::string& event) {
    if (!texture) return nullptr;
    auto button = std::make_shared<pf::Button>(texture);
    button->setName(name);
    button->setPivot(texture->width() / 2, texture->height() / 2);
    button->setX(centreX);
    TouchTarget::apply(*button);
    addChild(button);
    _subs.push_back(
        button->addEventListener(pf::DisplayEvents::TRIGGERED, [this, event](pf::Event&) {
            // The screen change may take the menu out of the tree; keep it alive meanwhile.
            auto self = shared_from_this();
            dispatchEventWith(event);
        }));
    return button;
}

std::shared_ptr<pf::TextField> MainMenuVC::addCaption(const std::string& text,
                                                      const std::string& name, float centreX,
                                                      float width, float top) {
    auto caption =
        std::make_shared<pf::TextField>(width, 0, text, GameConfig::MAIN_FONT, 20, 0xFFFFFF);
    caption->setName(name);
    caption->setAutoSize(pf::AutoSize::Vertical);
    // A caption wider than its button shrinks onto one line rather than growing into the More
    // Games text below it.
    caption->setWordWrap(false);
    caption->setAutoScale(true);
    caption->setPosition(centreX - width / 2, top);
    addChild(caption);
    return caption;
}

void MainMenuVC::layOutHeart(float above, float below) {
    const float promptHeight = _pickTestTf->height();
    auto gapNow = [&] {
        const float heartHeight = _heart ? _heart->height() : 0.0f;
        return static_cast<int>(std::trunc((below - above - heartHeight - promptHeight) / 3));
    };
    auto grow = [this](float factor) {
        _heart->setScaleX(_heart->scaleX() * factor);
        _heart->setScaleY(_heart->scaleY() * factor);
    };
    int gap = gapNow();
    if (_heart && _heart->height() > 0) {
        // Tall screens: grow while the gaps are wide, but never past the canvas's sides.
        const float canvasWidth = static_cast<float>(GameConfig::RESOLUTION.x);
        while (gap > GROWTH_GAP && _heart->width() * GROWTH_STEP <= canvasWidth) {
            grow(GROWTH_STEP);
            gap = gapNow();
        }
        // Short screens: a negative gap would lay the heart over the pictures and the prompt
        // over the buttons, and shrinking it there leaves it far below its size on phones.
        if (gap < 0) {
            layOutShort(below);
            return;
        }
    }
    float next = above + static_cast<float>(gap);
    if (_heart) {
        _heart->setY(next);
        next += _heart->height() + static_cast<float>(gap);
    }
    _pickTestTf->setY(next);
}

void MainMenuVC::layOutShort(float below) {
    // The header band shallower, the pictures at SHORT_PICTURE_SCALE just below it, and the
    // heart taking what is left above the prompt, up to its first size, in equal gaps.
    const float w = static_cast<float>(GameConfig::RESOLUTION.x);
    if (_topHeader) _topHeader->setHeight(SHORT_HEADER_HEIGHT);
    _headerTf->setBoxSize(w, SHORT_HEADER_HEIGHT);
    float above = SHORT_HEADER_HEIGHT;
    for (const auto& picture : {_mm, _mf, _ff}) {
        if (!picture) continue;
        picture->setScale(SHORT_PICTURE_SCALE);
        picture->setY(SHORT_HEADER_HEIGHT + SHORT_GAP + picture->height() / 2);
        above = std::max(above, picture->getBounds(this).bottom());
    }
    const float promptHeight = _pickTestTf->height();
    const float firstHeight = _heart->height() / _heart->scaleY() * HEART_SCALE;
    const float heartHeight =
        std::clamp(below - above - promptHeight - 3 * SHORT_GAP, 1.0f, firstHeight);
    const float factor = heartHeight / _heart->height();
    _heart->setScaleX(_heart->scaleX() * factor);
    _heart->setScaleY(_heart->scaleY() * factor);
    const float gap = (below - above - _heart->height() - promptHeight) / 3;
    _heart->setY(above + gap);
    _pickTestTf->setY(_heart->y() + _heart->height() + gap);
}

void MainMenuVC::fillHeart() {
    auto* engine = pf::DisplayEngine::current();
    if (!_heart || !engine) return;
    pf::TweenOptions opts;
    // It overshoots and settles, unless less motion is asked for: then it fills up, no more.
    if (!pf::MotionPreference::reducedMotion()) {
        opts.transition = pf::Transition::EaseOutElastic;
        opts.amplitude = 1;
        opts.period = 0.3;
    }
    opts.delay = FILL_DELAY;
    engine->juggler().tweenFromTo(pf::owner(this), pf::props::currentFrame(_heart), 0, FILL_FRAME,
                                  FILL_TIME, opts);
}

void MainMenuVC::didEnterScene() {
    pf::log("entered to mainmenu");
}

void MainMenuVC::didExitScene() {
    if (_heart) {
        if (auto* engine = pf::DisplayEngine::current()) {
            engine->juggler().removeTweensOf(_heart.get());
            engine->juggler().remove(_heart.get());
        }
        _heart->pause();
    }
    if (auto* engine = pf::DisplayEngine::current()) engine->juggler().removeByOwner(this);
    removeFromParent();
}
