/*
 * Drives a screen from request to reveal: show adds it hidden, its content-ready event leads to
 * onContentReady, and startTransition reveals it. Screens and popups share one count of running
 * transitions; a screen that becomes ready while the count is above zero waits until it falls back
 * to zero. Popups sit in a stack whose last entry is the visible one. Callbacks that may outlive
 * the manager reach it through _alive and must check it first.
 */
#include "app/modules/screenmanager/controller/ScreenManager.hpp"

#include <algorithm>
#include <stdexcept>

#include "app/GameConfig.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/ui/model/TouchTarget.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/TouchEvent.hpp"

ScreenManager::ScreenManager()
    : _display(std::make_shared<pf::Sprite>()),
      _baseLayer(std::make_shared<pf::Sprite>()),
      _windowLayer(std::make_shared<pf::Sprite>()),
      _alive(std::make_shared<ScreenManager*>(this)) {
    _display->setName("screenManager");
    _baseLayer->setName("baseLayer");
    _windowLayer->setName("windowLayer");
    _display->addChild(_baseLayer);
    // Added after the base layer, so popups draw above the screens.
    _display->addChild(_windowLayer);
    _windowLayer->setVisible(false);
    if (auto* engine = pf::DisplayEngine::current()) {
        const auto& stage = engine->stage();
        _resizeSub = stage->addEventListener(pf::DisplayEvents::RESIZE, [this](pf::Event& e) {
            if (auto* r = e.as<pf::ResizeEvent>()) applyResize(r->width(), r->height());
        });
        // The listener reports only later changes, so the present size is applied here.
        applyResize(static_cast<int>(stage->stageWidth()), static_cast<int>(stage->stageHeight()));
    }
}

ScreenManager::~ScreenManager() {
    *_alive = nullptr;
}

void ScreenManager::applyResize(int w, int h) {
    auto* engine = pf::DisplayEngine::current();
    if (!engine) return;
    // Covers the surface when it has the canvas's shape; any other shape gets the canvas whole.
    engine->fitViewPort(w, h);
    if (_currentScreen) _currentScreen->resize(w, h);
}

void ScreenManager::setDisplay(pf::DisplayObjectContainer& container) {
    container.addChild(_display);
}

void ScreenManager::show(std::shared_ptr<ScreenBase> screen, int time,
                         const std::string& transition, bool cache, std::any parameter) {
    if (!screen) throw std::logic_error("ScreenManager.show() :: screen parameter cannot be null");
    _prevScreen = _currentScreen;
    // Forget cached screens that are gone.
    std::erase_if(_screenDict, [](const std::weak_ptr<ScreenBase>& w) { return w.expired(); });
    const auto cached =
        std::find_if(_screenDict.begin(), _screenDict.end(),
                     [&](const std::weak_ptr<ScreenBase>& w) { return w.lock() == screen; });
    _currentScreen = screen;
    // With cache false the screen is simply not recorded; it is shown in the same way.
    if (cached == _screenDict.end() && cache) _screenDict.push_back(screen);
    _transitionProps = {static_cast<double>(time), transition, std::move(parameter)};

    std::erase_if(_readyListeners, [](const auto& p) { return p.first.expired(); });
    const bool listening = std::any_of(_readyListeners.begin(), _readyListeners.end(),
                                       [&](const auto& p) { return p.first.lock() == screen; });
    // A second listener on a screen shown again would run onContentReady twice for one event and
    // start two transitions.
    if (!listening) {
        std::weak_ptr<ScreenBase> weak = screen;
        std::weak_ptr<ScreenManager*> alive = _alive;
        _readyListeners.emplace_back(
            screen,
            screen->addEventListener(ScreenBase::ON_CONTENT_READY, [alive, weak](pf::Event&) {
                auto a = alive.lock();
                if (!a || !*a) return;
                // Only the current screen is revealed.
                if (weak.lock() == (*a)->_currentScreen) (*a)->onContentReady();
            }));
    }
    _currentScreen->setVisible(false);
    // Set before addChild, because the content may become ready during that call; onContentReady
    // then clears _awaited and the check below skips the timer.
    _awaited = screen;
    // Removes the text left by an earlier request, so the new screen gets its own full delay.
    hideWaiting();
    _baseLayer->addChild(_currentScreen);
    if (_awaited.expired()) return;
    if (auto* engine = pf::DisplayEngine::current()) {
        std::weak_ptr<ScreenManager*> alive = _alive;
        // If A is asked for and B follows 0.1 seconds later, A's timer finds B awaited and does
        // nothing. The expired check matters because two empty pointers would compare equal and
        // show the text for no screen.
        engine->juggler().delayedCall(_alive, WAITING_DELAY, [alive, weak = _awaited] {
            auto a = alive.lock();
            if (a && *a && !weak.expired() && weak.lock() == (*a)->_awaited.lock())
                (*a)->showWaiting();
        });
    }
}

void ScreenManager::showWaiting() {
    if (_waiting) return;
    const auto w = static_cast<float>(GameConfig::RESOLUTION.x);
    const auto h = static_cast<float>(GameConfig::RESOLUTION.y);
    _waiting = std::make_shared<pf::TextField>(w, 200, LanguageManager::data().loadingText,
                                               GameConfig::MAIN_FONT, 100, 0xFFFFFF);
    _waiting->setName("_waitingText");
    _waiting->setAutoScale(true);
    _waiting->setHAlign(pf::HAlign::Center);
    _waiting->setVAlign(pf::VAlign::Center);
    _waiting->setPosition(0, (h - 200) / 2);
    // Touches pass through the text to what lies beneath.
    _waiting->setTouchable(false);
    _display->addChild(_waiting);
}

void ScreenManager::hideWaiting() {
    if (!_waiting) return;
    _waiting->removeFromParent();
    _waiting.reset();
}

void ScreenManager::onContentReady() {
    _awaited.reset();
    hideWaiting();
    // A popup's transition counts too. One flag is enough: however many screens become ready
    // meanwhile, only the current one is revealed at the end.
    if (_transitionCount > 0) {
        _hasWaitingTransition = true;
        return;
    }
    startScreenTransition();
}

// Reads the current, previous and transition fields as they stand now, not as they were when the
// screen became ready.
void ScreenManager::startScreenTransition() {
    _currentScreen->setVisible(true);
    startTransition(_transitionProps, _prevScreen, _currentScreen);
}

void ScreenManager::startTransition(const TransitionProps& props, std::shared_ptr<ScreenBase> from,
                                    std::shared_ptr<ScreenBase> to) {
    std::weak_ptr<ScreenManager*> alive = _alive;
    // The callback has to know its own transition, which does not exist yet, so it gets a box
    // filled in afterwards. The box holds a weak pointer; a strong one would make the transition
    // own itself and never be freed.
    auto self = std::make_shared<std::weak_ptr<ScreenTransition>>();
    auto t = std::make_shared<ScreenTransition>(
        props.time,
        [alive, self] {
            auto a = alive.lock();
            if (!a || !*a) return;
            // Keeps the transition alive after its removal from _running, while its own callback
            // is still executing.
            const auto done = self->lock();
            std::erase_if((*a)->_running, [&](const auto& r) { return r == done; });
            (*a)->onTransitionComplete();
        },
        props.type, props.parameters);
    *self = t;
    _transition = t;
    _running.push_back(t);
    // Listed and counted before start: a transition that completed inside start would otherwise
    // take the count from 0 to -1 and miss its removal from _running.
    ++_transitionCount;
    t->start(std::move(from), std::move(to));
}

void ScreenManager::onTransitionComplete() {
    --_transitionCount;
    if (_transitionCount == 0 && _hasWaitingTransition) {
        // Cleared before starting, since a transition that completes at once comes back into this
        // method and would start again.
        _hasWaitingTransition = false;
        startScreenTransition();
    }
}

void ScreenManager::showPopup(std::shared_ptr<ScreenBase> popup, bool clearWindows, int time,
                              const std::string& transition) {
    if (!popup)
        throw std::logic_error("ScreenManager.showPopup() :: popup parameter cannot be null");
    const float w = static_cast<float>(GameConfig::RESOLUTION.x),
                h = static_cast<float>(GameConfig::RESOLUTION.y);
    // Made once, with the first popup, and therefore the layer's lowest child, beneath every popup
    // added later.
    if (!_blocker) {
        _blocker = std::make_shared<pf::Quad>(w, h, 0x000000);
        _blocker->setName("popupBlocker");
        _blocker->setAlpha(0.6f);
        _blocker->setTouchable(true);
        // While shown, the screens beneath are out of the screen reader's and keyboard's reach.
        _blocker->setModal(true);
        TouchTarget::apply(*_blocker);
        _windowLayer->addChild(_blocker);
        // A touch that began on the darkened area and ends there closes every popup.
        _blockerSub = _blocker->addEventListener(pf::DisplayEvents::TOUCH, [this](pf::Event& e) {
            auto* te = e.as<pf::TouchEvent>();
            if (te && te->phase() == pf::TouchPhase::Ended && te->touch().target == _blocker.get())
                closePopUp(true);
        });
    }
    if (clearWindows) {
        while (!_windowQueue.empty()) {
            auto top = _windowQueue.back();
            // Taken off the stack before didExitScene, so code run by that call no longer finds
            // the popup there.
            _windowQueue.pop_back();
            top->didExitScene();
        }
    } else if (!_windowQueue.empty()) {
        // The popup beneath is only hidden; closePopUp shows it again.
        _windowQueue.back()->setVisible(false);
    }
    _windowQueue.push_back(popup);
    _windowLayer->addChild(popup);
    _windowLayer->setVisible(true);
    // Centred on the canvas: a popup 600 wide on a canvas 1000 wide gets x = 200. It is added to
    // the layer first, so its size is read after that.
    popup->setX((w - popup->width()) / 2);
    popup->setY((h - popup->height()) / 2);
    _windowTransitionProps = {static_cast<double>(time), transition, {}};
    // There is no outgoing screen, but this still raises the shared count and so holds back a
    // screen's reveal.
    startTransition(_windowTransitionProps, nullptr, popup);
}

// Harmless with no popup open, which matters because ScreenChangeCMD sends a close request before
// each screen change. Closing runs no transition.
void ScreenManager::closePopUp(bool closeAll) {
    if (closeAll) {
        while (!_windowQueue.empty()) {
            auto top = _windowQueue.back();
            _windowQueue.pop_back();
            top->didExitScene();
        }
    } else if (!_windowQueue.empty()) {
        auto top = _windowQueue.back();
        _windowQueue.pop_back();
        top->didExitScene();
        if (!_windowQueue.empty()) _windowQueue.back()->setVisible(true);
    }
    // Hides the blocker along with the layer once the last popup has gone.
    _windowLayer->setVisible(!_windowQueue.empty());
}
