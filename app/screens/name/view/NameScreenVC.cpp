#include "app/screens/name/view/NameScreenVC.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

#include "app/GameConfig.hpp"
#include "app/MatchTypes.hpp"
#include "app/Matcher.hpp"
#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/resources/model/AssetList.hpp"
#include "app/modules/ui/model/TouchTarget.hpp"
#include "platform/display/Props.hpp"
#include "platform/tween/Juggler.hpp"
#include "platform/tween/Owner.hpp"

NameScreenVC::NameScreenVC()
    : TestScreenVC(
          {"NameScreenVC",
           "NameScreenVC",
           {TEST_COMPLETED, AGAIN_CLICKED, BACK_CLICKED, FACEBOOK_NOT_SUPPORTED, WILL_SHOW_RESULT},
           LanguageManager::data().nameMatch,
           MatchTypes::NAME,
           50,
           SWING,
           -SWING}) {}

NameScreenVC::~NameScreenVC() = default;

void NameScreenVC::buildInputsBeneathHeart(const std::shared_ptr<IAssetModel>&) {
    const auto& lang = LanguageManager::data();
    const float fieldW = static_cast<float>(GameConfig::RESOLUTION.x) - 200;

    // Touches on a field (which takes none itself) reach the area beneath it.
    _yourNameArea = std::make_shared<pf::Quad>(fieldW, AREA_HEIGHT);
    _yourNameArea->setName("_yourNameArea");
    _theirNameArea = std::make_shared<pf::Quad>(fieldW, AREA_HEIGHT);
    _theirNameArea->setName("_theirNameArea");
    for (const auto& area : {_yourNameArea, _theirNameArea}) {
        area->setAlpha(0);
        area->setX(100);
        TouchTarget::apply(*area);
        addChild(area);
    }

    _yourNameInput =
        std::make_shared<pf::TextInput>(fieldW, FIELD_HEIGHT, "Fredoka One", 40, WHITE);
    _yourNameInput->setName("_yourNameInput");
    _yourNameInput->setAccess(pf::AccessInfo{pf::AccessRole::TextBox, lang.yourName});
    _theirNameInput =
        std::make_shared<pf::TextInput>(fieldW, FIELD_HEIGHT, "Fredoka One", 40, WHITE);
    _theirNameInput->setName("_theirNameInput");
    _theirNameInput->setAccess(pf::AccessInfo{pf::AccessRole::TextBox, lang.theirName});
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
}

void NameScreenVC::buildInputs(const std::shared_ptr<IAssetModel>& assetModel) {
    const float W = static_cast<float>(GameConfig::RESOLUTION.x);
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

void NameScreenVC::layoutInputs() {
    // Phones: the heart grows while the four gaps around the fields and the heart are wider
    // than the threshold, and the gaps are equal.
    float top = headerBottom();
    auto gapNow = [&] {
        return static_cast<int>((testBtn()->y() - top - animCont()->height() - 2 * FIELD_HEIGHT) /
                                4);
    };
    const int gap = growHeart(gapNow);
    float upperY = top + static_cast<float>(gap);
    float gapAbove = static_cast<float>(gap), gapBelow = static_cast<float>(gap);
    // Short canvases: those gaps no longer hold the raised prompts and the heart's swing, so
    // the heart would swing over the fields. There the header is shallower, the upper prompt
    // sits right under it, the lower field stays clear of Test, and the heart takes what is
    // left, up to its first size, keeping at least SHORT_SWING_ROOM above and below it, and
    // below it SHORT_SHARE_ROOM more, so that the share picture at its foot keeps a finger's
    // hit area beside the lower field's; it swings no further than that room.
    if (gap < PROMPT_RAISE + SWING && animCont()->height() > 0) {
        shortenHeader();
        top = headerBottom();
        const float room = testBtn()->y() - top -
                           (2 * FIELD_HEIGHT + 2 * PROMPT_RAISE + SHORT_FIELD_ABOVE_TEST) -
                           SHORT_SHARE_ROOM;
        sizeHeart(std::clamp(room - 2 * SHORT_SWING_ROOM, 1.0f, firstHeartHeight()));
        gapAbove = (room - animCont()->height()) / 2;
        gapBelow = gapAbove + SHORT_SHARE_ROOM + PROMPT_RAISE;
        upperY = top + PROMPT_RAISE;
        limitSwing(std::min(SWING, gapAbove));
    }

    _yourNameInput->setY(upperY);
    restHeart(_yourNameInput->y() + _yourNameInput->height() + gapAbove);
    _theirNameInput->setY(animCont()->y() + animCont()->height() + gapBelow);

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
    TestScreenVC::startSwings();
    const float middle = static_cast<float>(GameConfig::RESOLUTION.x) / 2;
    for (const auto& heart : _tinyHearts) {
        pf::TweenOptions swing = linear();
        swing.repeatCount = 0;
        swing.reverse = true;
        const float towardsMiddle = heart->x() < middle ? 20.f : -20.f;
        juggler().tween(pf::owner(this), pf::props::x(heart), heart->x() + towardsMiddle, 0.4,
                        swing);
    }
}

void NameScreenVC::focusField(const std::shared_ptr<pf::TextInput>& field,
                              const std::shared_ptr<pf::TextField>& prompt) {
    if (!field) return;  // the screen has left
    prompt->setVisible(false);
    field->setFocus();
}

std::int32_t NameScreenVC::percentageOnTest() {
    const std::string& upper = _yourNameInput->text();
    const std::string& lower = _theirNameInput->text();
    const std::int32_t perc = Matcher::instance().matchNamesAndGetPercentage(upper, lower);
    if (upper.empty()) blink(_yourNamePrompt, MISSING_NAME_BLINKS, {});
    if (lower.empty()) blink(_theirNamePrompt, MISSING_NAME_BLINKS, {});
    return perc;
}

void NameScreenVC::releaseInputs() {
    _focusSubs.clear();
    for (auto* input : {&_yourNameInput, &_theirNameInput}) {
        if (*input) {
            (*input)->removeFromParent();
            input->reset();
        }
    }
}
