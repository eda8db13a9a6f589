// Shows one screen at a time, revealed through its transition once its content is ready, and
// never two screen transitions at once; stacks popups over a darkened blocker.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/modules/screenmanager/controller/IScreenManager.hpp"
#include "app/modules/screenmanager/transitions/ScreenTransition.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"

class ScreenManager : public IScreenManager {
public:
    ScreenManager();
    ~ScreenManager() override;

    void setDisplay(pf::DisplayObjectContainer& container) override;
    void show(std::shared_ptr<ScreenBase> screen, int time = 1, const std::string& transition = "",
              bool cache = true, std::any parameter = {}) override;
    void showPopup(std::shared_ptr<ScreenBase> popup, bool clearWindows = false, int time = 1,
                   const std::string& transition = "") override;
    void closePopUp(bool closeAll = false) override;
    std::shared_ptr<ScreenBase> currentScreen() const override { return _currentScreen; }

    // For tests and tools.
    int transitionCount() const { return _transitionCount; }
    bool hasWaitingTransition() const { return _hasWaitingTransition; }
    std::size_t popupCount() const { return _windowQueue.size(); }
    const std::shared_ptr<pf::Sprite>& display() const { return _display; }
    const std::shared_ptr<pf::Sprite>& baseLayer() const { return _baseLayer; }
    const std::shared_ptr<pf::Sprite>& windowLayer() const { return _windowLayer; }

private:
    static constexpr double WAITING_DELAY = 0.3;  // seconds
    struct TransitionProps {
        double time = 1;
        std::string type;
        std::any parameters;
    };
    void onContentReady();
    void startScreenTransition();
    void startTransition(const TransitionProps& props, std::shared_ptr<ScreenBase> from,
                         std::shared_ptr<ScreenBase> to);
    void onTransitionComplete();
    void applyResize(int w, int h);
    // A screen whose content is not ready a moment after it was asked for (its pictures still
    // coming) has a short "Loading..." over what shows meanwhile.
    void showWaiting();
    void hideWaiting();

    std::shared_ptr<pf::Sprite> _display, _baseLayer, _windowLayer;
    std::shared_ptr<ScreenBase> _prevScreen;
    std::shared_ptr<pf::Quad> _blocker;
    std::shared_ptr<ScreenTransition> _transition;
    // Every transition started and not yet completed, kept until it completes.
    std::vector<std::shared_ptr<ScreenTransition>> _running;
    TransitionProps _transitionProps, _windowTransitionProps;
    // Screens already shown, by object. Held weakly: a screen that has left is not kept alive.
    std::vector<std::weak_ptr<ScreenBase>> _screenDict;
    int _transitionCount = 0;
    bool _hasWaitingTransition = false;
    std::vector<std::shared_ptr<ScreenBase>> _windowQueue;
    std::shared_ptr<ScreenBase> _currentScreen;
    std::weak_ptr<ScreenBase> _awaited;  // asked for, its content not ready yet
    std::shared_ptr<pf::TextField> _waiting;

    // One content-ready listener per screen.
    std::vector<std::pair<std::weak_ptr<ScreenBase>, pf::Subscription>> _readyListeners;
    pf::Subscription _resizeSub, _blockerSub;
    // Lets transition callbacks find out that the manager is gone.
    std::shared_ptr<ScreenManager*> _alive;
};
