#include "app/Game.hpp"

#include "app/GameConfig.hpp"
#include "app/GameContext.hpp"
#include "app/modules/language/model/LanguageChooser.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/screens/circletransition/view/CircleTransitionVC.hpp"
#include "platform/device/Device.hpp"
#include "platform/device/MotionPreference.hpp"
#include "platform/device/Random.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Props.hpp"
#include "platform/tween/Owner.hpp"

namespace {
// With less motion asked for, the colours change at a tenth of the rate.
double colorSlowdown() {
    return pf::MotionPreference::reducedMotion() ? 10.0 : 1.0;
}
}  // namespace

std::shared_ptr<Game> Game::create() {
    std::shared_ptr<Game> g(new Game());
    g->init();
    return g;
}

Game::~Game() = default;

std::uint32_t Game::randomColor() {
    return COLORS[static_cast<std::size_t>(pf::Random::instance().next() *
                                           static_cast<double>(COLORS.size()))];
}

void Game::init() {
    setName("Game");
    const float w = static_cast<float>(GameConfig::RESOLUTION.x),
                h = static_cast<float>(GameConfig::RESOLUTION.y);
    _quad1 = std::make_shared<pf::Quad>(w, h, randomColor());
    _quad1->setName("_quad1");
    _quad2 = std::make_shared<pf::Quad>(w, h, randomColor());
    _quad2->setName("_quad2");
    _quad2->setAlpha(0);
    addChild(_quad1);
    addChild(_quad2);
    // The background also fills the bars beside a canvas narrower or shorter than the screen.
    if (auto* engine = pf::DisplayEngine::current()) engine->stage()->setBackdrop({_quad1, _quad2});
    scheduleColorChange();

    // The context listens for the stage first, so its start-up runs before the overlay is added.
    _gameContext = std::make_unique<GameContext>(
        std::static_pointer_cast<pf::DisplayObjectContainer>(shared_from_this()));
    _addedSub = addEventListener(pf::DisplayEvents::ADDED_TO_STAGE, [this](pf::Event& e) {
        if (e.target() == this) onAddedToStage();
    });

    // In the language the app is about to choose, before its table is made current.
    _loadingText = std::make_shared<pf::TextField>(
        720, 200, LanguageManager::create(LanguageChooser::current())->loadingText,
        GameConfig::MAIN_FONT, 100, 0xFFFFFF);
    _loadingText->setName("_loadingText");
    _loadingText->setAutoScale(true);
    _loadingText->setHAlign(pf::HAlign::Center);
    _loadingText->setVAlign(pf::VAlign::Center);
    _loadingText->setPosition(0, (h - 200) / 2);
    _loadingText->setTouchable(false);
    addChild(_loadingText);
}

void Game::onAddedToStage() {
    // The circle transition overlay goes above everything, screens and popups included.
    addChild(std::make_shared<CircleTransitionVC>());
}

void Game::hideLoading() {
    if (!_loadingText) return;
    _loadingText->removeFromParent();
    _loadingText.reset();
    if (auto* device = pf::Device::current()) device->firstScreenReady();
}

void Game::scheduleColorChange() {
    auto* engine = pf::DisplayEngine::current();
    if (!engine) return;
    engine->juggler().delayedCall(pf::owner(this),
                                  GameConfig::colorChangeInterval * colorSlowdown(),
                                  [this] { changeColor(); });
}

void Game::changeColor() {
    // The next change is planned first, so the period is exactly the interval.
    scheduleColorChange();
    const bool quad1Incoming = _quad1->alpha() <= 0.0f;
    auto incoming = quad1Incoming ? _quad1 : _quad2;
    auto visible = quad1Incoming ? _quad2 : _quad1;
    std::uint32_t c = randomColor();
    while (c == visible->color()) c = randomColor();
    incoming->setColor(c);
    setChildIndex(visible.get(), 0);
    auto* engine = pf::DisplayEngine::current();
    std::weak_ptr<pf::Quad> other = visible;
    pf::TweenOptions opts;
    // A slow change of a flat colour: 25 steps a second look as smooth as 60, at less than half
    // the cost.
    opts.frameInterval = 1.0 / 25.0;
    opts.onComplete = [other] {
        if (auto o = other.lock()) o->setAlpha(0);
    };
    engine->juggler().tweenFromTo(pf::owner(this), pf::props::alpha(incoming), 0.0, 1.0,
                                  GameConfig::colorChangeTime * colorSlowdown(), opts);
}
