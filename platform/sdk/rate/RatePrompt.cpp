/*
 * Keeps launch and event counts per app version in a data file, decides when the user should be
 * asked to rate, and draws and answers the dialog. setup has to come first, since it loads the
 * counts, and the recording calls do nothing before it. A recorded launch or event is saved and
 * may then lead through conditionsMet and showPrompt to draw. A button tap comes back through
 * choose, which takes the dialog down, saves the answer and then dispatches its event. The support
 * flag and the test clock are shared by all prompts in the process.
 */
#include "platform/sdk/rate/RatePrompt.hpp"

#include <chrono>
#include <limits>

#include "platform/device/Device.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/UrlCodec.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Label.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/tween/Animatable.hpp"

namespace pf {
namespace {

bool& supportedFlag() {
    static bool supported = true;
    return supported;
}

std::function<std::int64_t()>& clockOverride() {
    static std::function<std::int64_t()> clock;
    return clock;
}

constexpr double kSecondsPerDay = 24 * 60 * 60;

std::string urlEncode(const std::string& text) {
    return UrlCodec::encode(text);
}

// Raises the dialog back to the top of the stage whenever something was put above it (an
// advert layer arriving later, say), so that touches still reach only the dialog.
struct TopKeeper : Animatable {
    // Holds the view weakly, so the keeper does not keep a dialog alive after hide drops it. Once
    // the view is gone or off the stage, advanceTime does nothing and nextDue is infinite.
    explicit TopKeeper(std::weak_ptr<Sprite> view) : view(std::move(view)) {}
    void advanceTime(double) override {
        auto v = view.lock();
        Stage* stage = v ? v->stage() : nullptr;
        if (stage && stage->getChildIndex(v.get()) != stage->numChildren() - 1) stage->addChild(v);
    }
    // Only something added above the prompt needs a turn.
    double nextDue() const override {
        auto v = view.lock();
        Stage* stage = v ? v->stage() : nullptr;
        return stage && stage->getChildIndex(v.get()) != stage->numChildren() - 1
                   ? 0.0
                   : std::numeric_limits<double>::infinity();
    }
    std::weak_ptr<Sprite> view;
};

}  // namespace

bool RatePrompt::isSupported() {
    return supportedFlag();
}

void RatePrompt::setSupported(bool supported) {
    supportedFlag() = supported;
}

void RatePrompt::setClock(std::function<std::int64_t()> now) {
    clockOverride() = std::move(now);
}

RatePrompt::RatePrompt() = default;

RatePrompt::~RatePrompt() {
    // The tap handlers hold a plain this, so the view must leave the stage before the prompt is
    // destroyed.
    hide();
}

std::int64_t RatePrompt::now() const {
    if (clockOverride()) return clockOverride()();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void RatePrompt::setup(const RatePromptSetup& setup) {
    _setup = setup;
    _setUp = true;
    load();
}

void RatePrompt::load() {
    // What a write interrupted in an earlier run left behind.
    Files::removeStaleTemporaries(FILE_NAME);
    const std::optional<std::string> text = Files::readDataFile(FILE_NAME);
    std::optional<State> kept = text ? RateCounts::parse(*text) : std::nullopt;
    if (!kept) {
        // No text and no file is an ordinary first run and is not logged; a file that exists but
        // gave no text, or text that did not parse, is.
        if (text || Files::dataFileExists(FILE_NAME))
            log("RatePrompt: the kept counts are corrupt or unreadable; starting afresh");
        State fresh;
        fresh.version = _setup.appVersion;
        fresh.firstUse = now();
        _state = fresh;
        save();
        return;
    }
    _state = *kept;
    if (_state.version != _setup.appVersion) {
        // A new version counts from its own first use.
        _state.version = _setup.appVersion;
        // ratedVersion and declined are left alone: an old rating no longer equals appVersion, so
        // the user may be asked again, while a refusal still holds.
        _state.firstUse = now();
        _state.launches = 0;
        _state.events = 0;
        _state.remindFrom = 0;
        save();
    }
}

void RatePrompt::save() {
    // Failures are logged by the writer; the counts of this run still hold in memory.
    Files::writeDataFileAtomic(FILE_NAME, _state.text());
}

void RatePrompt::appLaunched() {
    if (!_setUp) return;
    ++_state.launches;
    save();
    if (_autoPrompt && conditionsMet()) showPrompt();
}

void RatePrompt::userDidSignificantEvent() {
    if (!_setUp) return;
    ++_state.events;
    save();
    if (_autoPrompt && conditionsMet()) showPrompt();
}

bool RatePrompt::ratedCurrentVersion() const {
    return _setUp && !_state.ratedVersion.empty() && _state.ratedVersion == _setup.appVersion;
}

bool RatePrompt::conditionsMet() const {
    if (!_setUp || _state.declined || ratedCurrentVersion()) return false;
    const bool reminding = _state.remindFrom > 0;
    const double days = reminding ? _setup.daysBeforeReminding : _setup.daysUntilPrompt;
    const double elapsed =
        static_cast<double>(now() - (reminding ? _state.remindFrom : _state.firstUse));
    // Days may be fractional: 0.5 means 43200 seconds, so 43199 elapsed is too early and 43200 is
    // enough. A clock set back before the start date gives a negative elapsed time, which fails
    // even a threshold of 0.
    if (elapsed < days * kSecondsPerDay) return false;
    // Choosing "later" does not clear these counts, so once reached they stay reached until
    // resetConditions or a new version, and only the days hold the next prompt back.
    return _state.launches >= _setup.launchesUntilPrompt &&
           _state.events >= _setup.eventsUntilPrompt;
}

void RatePrompt::resetConditions() {
    if (!_setUp) return;
    _state.launches = 0;
    _state.events = 0;
    save();
}

void RatePrompt::showPrompt() {
    if (!_setUp || _showing) return;
    // Set before draw, and kept even when draw finds no stage: the prompt then counts as shown and
    // choose still answers it.
    _showing = true;
    ++_promptsShown;
    draw();
}

void RatePrompt::choose(Choice choice) {
    if (!_showing) return;
    // Clears _showing first, so a second tap is ignored and a listener of the events below may
    // call showPrompt again.
    hide();
    if (choice == Choice::Rate) {
        _state.ratedVersion = _setup.appVersion;
        save();
        dispatchEventWith(RATE_CHOSEN);
        Device* device = Device::current();
        const std::string page = STORE_PAGE_URL + urlEncode(_setup.appId);
        if (_setup.appId.empty() || !device) {
            dispatchEventWith(STORE_UNREACHABLE);
        } else if (device->headless()) {
            // No browser for a headless run: say where it would have gone.
            log("RatePrompt: store page " + page);
        } else if (!device->openURL(page)) {
            dispatchEventWith(STORE_UNREACHABLE);
        }
    } else if (choice == Choice::Later) {
        // 0 in remindFrom means that "later" was not chosen, so a test clock standing at 0 is
        // stored as 1.
        _state.remindFrom = std::max<std::int64_t>(1, now());
        save();
        dispatchEventWith(LATER_CHOSEN);
    } else {
        _state.declined = true;
        save();
        dispatchEventWith(NEVER_CHOSEN);
    }
}

void RatePrompt::hide() {
    _showing = false;
    _keeper.reset();
    if (_view) _view->removeFromParent();
    _view.reset();
}

void RatePrompt::draw() {
    DisplayEngine* engine = DisplayEngine::current();
    if (!engine || !engine->stage()) return;
    const auto& stage = engine->stage();
    const float w = stage->stageWidth(), h = stage->stageHeight();

    auto view = std::make_shared<Sprite>();
    view->setName(DIALOG_NAME);
    // Covers the whole stage so that no touch reaches the app while the dialog is up.
    auto blocker = std::make_shared<Quad>(w, h, 0x000000);
    blocker->setAlpha(0.6f);
    view->addChild(blocker);

    // Leaves at least 20 units on each side: a stage 640 wide gives a panel of 600 at left 20, one
    // 1000 wide gives 620 at left 190.
    const float panelW = std::min(620.0f, w - 40), panelH = 620;
    const float left = (w - panelW) / 2, top = (h - panelH) / 2;
    auto panel = std::make_shared<Quad>(panelW, panelH, 0xFFFFFF);
    panel->setPosition(left, top);
    view->addChild(panel);
    auto title = makeLabel(panelW - 60, 80, _setup.title, 46, 0x222222);
    title->setPosition(left + 30, top + 30);
    view->addChild(title);
    auto message = makeLabel(panelW - 60, 120, _setup.message, 32, 0x444444);
    message->setPosition(left + 30, top + 120);
    view->addChild(message);

    struct ButtonLook {
        const std::string* name;
        const std::string* text;
        Choice choice;
        std::uint32_t color;
    };
    const ButtonLook buttons[] = {{&RATE_NAME, &_setup.rateButton, Choice::Rate, 0xE8407A},
                                  {&LATER_NAME, &_setup.laterButton, Choice::Later, 0x8C8C8C},
                                  {&NEVER_NAME, &_setup.neverButton, Choice::Never, 0x8C8C8C}};
    // The buttons start 270, 376 and 482 below the panel's top, 86 of button and 20 of gap apart;
    // the last ends at 568 of 620.
    float y = top + 270;
    for (const ButtonLook& look : buttons) {
        auto button = std::make_shared<Sprite>();
        button->setName(*look.name);
        button->addChild(std::make_shared<Quad>(panelW - 100, 86, look.color));
        button->addChild(makeLabel(panelW - 100, 86, *look.text, 36, 0xFFFFFF));
        button->setPosition(left + 50, y);
        // A finger's target; the stage is as many units wide as a phone of 412 dp.
        button->setHitArea(HitArea::finger(w / 412));
        const Choice choice = look.choice;
        onTap(*button, [this, choice] { choose(choice); }).release();
        view->addChild(button);
        y += 106;
    }
    _view = view;
    stage->addChild(view);
    _keeper = std::make_shared<TopKeeper>(view);
    engine->juggler().add(_keeper);
}

}  // namespace pf
