// The main menu: the title on its header band, the row of three pictures, the heart that
// fills two seconds after the content is built, the prompt, one button per test with its
// caption and the More Games text. Its layout follows the canvas height: the heart grows in
// steps of 10 % while the free gaps above and below it exceed GROWTH_GAP and it still fits the
// canvas width. On a short canvas (a tablet), where the gaps would be negative, the header is
// shallower and the pictures smaller, so that the heart keeps its first size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/GameConfig.hpp"
#include "app/modules/screenmanager/screenTypes/ScreenBase.hpp"
#include "platform/display/Button.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"

class IAssetModel;

class MainMenuVC : public ScreenBase {
public:
    static inline const std::string NAME_CLICKED = "MainMenuVC_NameClicked";
    static inline const std::string PALM_CLICKED = "MainMenuVC_PalmClicked";
    static inline const std::string CAMERA_CLICKED = "MainMenuVC_CameraClicked";
    static inline const std::string MORE_GAME = "MainMenuVC_MORE_GAME";

    static constexpr double HEART_FPS = 24;
    static constexpr float HEART_SCALE = 1.2f;
    static constexpr double FILL_DELAY = 2;
    static constexpr double FILL_TIME = 1;
    static constexpr int FILL_FRAME = 40;
    static constexpr int GROWTH_GAP = 40;
    static constexpr float GROWTH_STEP = 1.1f;
    // Short canvases: the header's height, the pictures' scale and the least gap.
    static constexpr float SHORT_HEADER_HEIGHT = GameConfig::SHORT_HEADER_HEIGHT;
    static constexpr float SHORT_PICTURE_SCALE = 0.5f;
    static constexpr float SHORT_GAP = 5;

    MainMenuVC();
    ~MainMenuVC() override;

    // Builds the whole screen from the permanent pictures and the current language table,
    // then raises ON_CONTENT_READY. A missing picture is logged by name and its part left out.
    void addContent(const std::shared_ptr<IAssetModel>& assetModel);

    void didEnterScene() override;
    // Stops the heart, takes it off the frame clock and leaves the tree.
    void didExitScene() override;

    // The three test buttons; each one's position is its centre.
    std::shared_ptr<pf::Button> nameBtn, palmBtn, cameraBtn;

    // For tests and tools.
    const std::shared_ptr<pf::MovieClip>& heart() const { return _heart; }
    const std::shared_ptr<pf::TextField>& pickTestTf() const { return _pickTestTf; }
    const std::shared_ptr<pf::TextField>& moreGameTf() const { return _moreGameTf; }

private:
    // Each leaves its part out (nullptr) when the picture is missing.
    std::shared_ptr<pf::Image> addPicture(const pf::TexturePtr& texture, const std::string& name,
                                          float centreX, float centreY);
    std::shared_ptr<pf::Button> addTestButton(const pf::TexturePtr& texture,
                                              const std::string& name, float centreX,
                                              const std::string& event);
    std::shared_ptr<pf::TextField> addCaption(const std::string& text, const std::string& name,
                                              float centreX, float width, float top);
    void layOutHeart(float above, float below);
    // The short-canvas layout of the header, the pictures, the heart and the prompt, above
    // the buttons' top.
    void layOutShort(float below);
    void fillHeart();

    std::shared_ptr<pf::Image> _topHeader, _mm, _mf, _ff;
    std::shared_ptr<pf::TextField> _headerTf, _pickTestTf, _moreGameTf, _nameTf, _palmTf, _cameraTf;
    std::shared_ptr<pf::MovieClip> _heart;
    std::shared_ptr<pf::Quad> _moreGameBtn;
    std::vector<pf::Subscription> _subs;
    pf::Subscription _heartArrived;
};
