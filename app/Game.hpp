// The root of the display tree: the cycling two-colour background behind every screen, the
// "Loading..." text until the main menu is ready, and the app's context.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"

class GameContext;

class Game : public pf::Sprite {
public:
    static std::shared_ptr<Game> create();
    ~Game() override;

    // Removes "Loading..." and releases it; later calls do nothing.
    void hideLoading();

    static constexpr std::array<std::uint32_t, 9> COLORS = {
        0x3FAF6C, 0x00BEBF, 0x00489A, 0x5A00BF, 0xE6007E, 0xE20C19, 0xFF5400, 0xFFAC30, 0xF27187};

    // For tests and tools.
    const std::shared_ptr<pf::Quad>& quad1() const { return _quad1; }
    const std::shared_ptr<pf::Quad>& quad2() const { return _quad2; }
    GameContext* context() const { return _gameContext.get(); }

protected:
    Game() = default;

private:
    void init();
    void scheduleColorChange();
    void changeColor();
    void onAddedToStage();
    static std::uint32_t randomColor();

    std::unique_ptr<GameContext> _gameContext;
    std::shared_ptr<pf::Quad> _quad1, _quad2;
    std::shared_ptr<pf::TextField> _loadingText;
    pf::Subscription _addedSub;
};
