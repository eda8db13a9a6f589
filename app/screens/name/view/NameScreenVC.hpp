// The name test: two typed names, Test, an analysing sequence, then (once the mediator has
// waited for the advert) the percentage counted up on the heart, a comment for it and the
// share picture. Test then reads Again; Back returns to the main menu in every state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/testscreen/view/TestScreenVC.hpp"
#include "platform/controls/TextInput.hpp"

class NameScreenVC : public TestScreenVC {
public:
    static inline const std::string TEST_COMPLETED = "NameScreenVC_TestClicked";
    static inline const std::string AGAIN_CLICKED = "NameScreenVC_AgainClicked";
    static inline const std::string BACK_CLICKED = "NameScreenVC_BackClicked";
    static inline const std::string FACEBOOK_NOT_SUPPORTED = "NameScreenVC_FacebookNotSupported";
    static inline const std::string WILL_SHOW_RESULT = "NameScreenVC_WillShowResult";

    // Layout and timing of the name fields, in canvas units.
    static constexpr float FIELD_HEIGHT = 70;
    static constexpr float AREA_HEIGHT = 80;
    static constexpr float PROMPT_RAISE = 10;
    // The heart's swing on phones, each way.
    static constexpr float SWING = 15;
    // Short canvases: the least room beside the heart for its swing, and between the lower
    // field and Test.
    static constexpr float SHORT_SWING_ROOM = 10;
    static constexpr float SHORT_FIELD_ABOVE_TEST = 5;
    static constexpr float SHORT_SHARE_ROOM = 22;
    static constexpr int MAX_NAME_UNITS = 26;
    static constexpr int MISSING_NAME_BLINKS = 2;

    NameScreenVC();
    ~NameScreenVC() override;

    // For tests and tools.
    std::int32_t lastPerc() const { return percentage(); }
    const std::shared_ptr<pf::TextInput>& yourNameInput() const { return _yourNameInput; }
    const std::shared_ptr<pf::TextInput>& theirNameInput() const { return _theirNameInput; }
    const std::shared_ptr<pf::TextField>& yourNamePrompt() const { return _yourNamePrompt; }
    const std::shared_ptr<pf::TextField>& theirNamePrompt() const { return _theirNamePrompt; }

private:
    void buildInputsBeneathHeart(const std::shared_ptr<IAssetModel>& assetModel) override;
    void buildInputs(const std::shared_ptr<IAssetModel>& assetModel) override;
    void layoutInputs() override;
    void startSwings() override;
    bool hasInputs() const override { return _yourNameInput && _theirNameInput; }
    std::int32_t percentageOnTest() override;
    float commentLimit() const override { return _theirNameInput->y(); }
    void fillCard(ResultCard::Content& content) const override {
        content.leftName = _yourNameInput->text();
        content.rightName = _theirNameInput->text();
    }
    // Drops the name fields and stops listening for their focus loss.
    void releaseInputs() override;

    void focusField(const std::shared_ptr<pf::TextInput>& field,
                    const std::shared_ptr<pf::TextField>& prompt);

    std::shared_ptr<pf::TextInput> _yourNameInput, _theirNameInput;
    std::shared_ptr<pf::TextField> _yourNamePrompt, _theirNamePrompt;
    std::shared_ptr<pf::Quad> _yourNameArea, _theirNameArea;
    std::vector<std::shared_ptr<pf::Image>> _tinyHearts;
    std::vector<pf::Subscription> _focusSubs;
};
