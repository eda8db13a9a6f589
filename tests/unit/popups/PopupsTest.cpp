// The three popups in the real app, headless, opened by posting their show event on the
// context's bus: what each shows, how each closes, and whom the confirmation answers.
#include <gtest/gtest.h>

#include "app/modules/language/model/LanguageManager.hpp"
#include "app/modules/resources/model/IAssetModel.hpp"
#include "app/modules/screenmanager/controller/event/ScreenPopupEvent.hpp"
#include "app/screens/popups/alert/view/PopupAlertVC.hpp"
#include "app/screens/popups/board/view/PopupBoardVC.hpp"
#include "app/screens/popups/confirmation/view/PopupConfirmationVC.hpp"
#include "tests/support/MenuApp.hpp"

namespace {

// Opens popups by posting events on the running app's bus and reads the result from the window
// layer, where the popups lie above a shared blocker. The fixture's helpers build the records,
// find the topmost popup and tap the canvas, and the tests then check layout, closing and answers.
// Posting works at once: the popup is there, or the exception thrown, when the call returns. The
// last test needs no app and initializes two views directly with an empty picture set.
class Popups : public ::testing::Test {
protected:
    // The record travels as std::any, so a wrong type compiles and shows up only when the popup is
    // made.
    void show(const std::string& id, std::any record) {
        ScreenPopupEvent e(ScreenPopupEvent::SHOW_POPUP, id, std::move(record));
        app.post(e);
    }
    void showAlert(std::function<void()> callback = {}) {
        show(ScreenManagerModel::ALERT,
             PopupAlertDataVO{"Facebook is not supported.", "Warning", std::move(callback)});
    }
    // The answers given, and how many popups were open at each.
    struct Answer {
        bool yes;
        std::size_t openPopups;
    };
    // The popup's callback keeps a reference to answers, so the vector must outlive the popup. The
    // one flags value goes into both flags of the record.
    void showConfirmation(std::vector<Answer>& answers, std::string question = "",
                          bool flags = true) {
        PopupConfirmationDataVO record{std::move(question), "Select",
                                       [this, &answers](bool yes) {
                                           // Counting the popups inside the callback tells whether
                                           // the popup was already gone when it answered, which a
                                           // check after the tap could not show.
                                           answers.push_back({yes, popups()});
                                       },
                                       flags, flags};
        show(ScreenManagerModel::CONFIRMATION, record);
    }
    std::size_t popups() { return app.manager().popupCount(); }
    // The topmost popup is the layer's last child. The result is null when the layer is empty or
    // when that child is of another type, as with the blocker left alone after closing, so tests
    // check it before use.
    template <class V>
    std::shared_ptr<V> top() {
        const auto& layer = app.manager().windowLayer();
        if (layer->numChildren() == 0) return nullptr;
        return std::dynamic_pointer_cast<V>(layer->getChildAt(layer->numChildren() - 1));
    }
    // A point of the canvas on the darkened area, beside every popup.
    void tapBeside() { app.tapAt(20, 100); }

    MenuApp app;
};

// A picture set that holds nothing.
class NoPictures : public IAssetModel {
public:
    pf::TexturePtr getPermanentAsset(const std::string&) const override { return nullptr; }
    std::vector<pf::TexturePtr> getPermanentAssets(const std::string&) const override { return {}; }
};

// Measures in the parent's coordinates, so the expected numbers are offsets within the popup.
// getBounds(nullptr) is used where canvas positions are wanted.
pf::Rect localBounds(const pf::DisplayObject& part) {
    return part.getBounds(part.parent());
}

}  // namespace

TEST_F(Popups, AlertShowsItsRecordCentredOverTheDarkenedScreen) {
    showAlert();
    auto alert = top<PopupAlertVC>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(popups(), 1u);
    EXPECT_TRUE(app.manager().windowLayer()->visible());
    auto blocker = app.manager().windowLayer()->getChildByName("popupBlocker");
    ASSERT_NE(blocker, nullptr);
    EXPECT_FLOAT_EQ(blocker->alpha(), 0.6f);

    EXPECT_EQ(alert->data().header, "Warning");
    EXPECT_EQ(alert->data().alert, "Facebook is not supported.");
    const pf::Rect b = alert->getBounds(nullptr);
    EXPECT_FLOAT_EQ(b.x, 60);
    // Half of what the popup leaves free: (1280 - 250) / 2 = 515. Across, 60 on the left and a
    // width of 600 leave 60 on the right of a 720 wide canvas.
    EXPECT_FLOAT_EQ(b.y, (1280 - 250) / 2.0f);
    EXPECT_FLOAT_EQ(b.width, 600);
    EXPECT_FLOAT_EQ(b.height, 250);

    auto strip = std::dynamic_pointer_cast<pf::Image>(alert->getChildByName("alertStrip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->color(), 0xFF0000u);
    EXPECT_FLOAT_EQ(localBounds(*strip).width, 600);
    EXPECT_FLOAT_EQ(localBounds(*strip).height, 100);
    const auto& header = alert->headerTf();
    EXPECT_EQ(header->text(), "Warning");
    EXPECT_EQ(header->color(), 0xFFFFFFu);
    EXPECT_FLOAT_EQ(header->fontSize(), 46);
    const auto& message = alert->alertTf();
    EXPECT_EQ(message->color(), 0x888888u);
    EXPECT_FLOAT_EQ(message->x(), 10);
    EXPECT_FLOAT_EQ(message->y(), 120);
    // The message box keeps the same margin of 10 on both sides: 600 - 2 * 10 = 580.
    EXPECT_FLOAT_EQ(message->boxWidth(), 580);
    EXPECT_TRUE(app.app->driver->hasVisibleText("Warning"));
    EXPECT_TRUE(app.app->driver->hasVisibleText("Facebook is not supported."));
}

// The callback given with the alert is counted to show that closing by a tap does not call it.
// Each point gets an alert of its own, since the tap before has closed the last one.
TEST_F(Popups, ATapAnywhereOnTheAlertClosesItAndCallsNobody) {
    int called = 0;
    // The title strip, the title, the message and the white box's far corner.
    for (const pf::Point p :
         {pf::Point{3, 3}, pf::Point{300, 50}, pf::Point{300, 170}, pf::Point{597, 247}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        showAlert([&] { ++called; });
        auto alert = top<PopupAlertVC>();
        ASSERT_NE(alert, nullptr);
        const pf::Rect b = alert->getBounds(nullptr);
        // The points are offsets within the alert, so its canvas position is added: {3, 3} becomes
        // 63, 518 with the alert at 60, 515. The last point, {597, 247}, lies 3 inside the far
        // corner of the 600 by 250 box.
        app.tapAt(b.x + p.x, b.y + p.y);
        EXPECT_EQ(popups(), 0u);
        // The test's own shared pointer keeps the alert alive after closing, so it can still be
        // asked whether it is on the stage.
        EXPECT_FALSE(alert->isOnStage());
        EXPECT_FALSE(app.manager().windowLayer()->visible());
    }
    EXPECT_EQ(called, 0);
}

TEST_F(Popups, TheAlertClosesOnlyTheTopPopupAndTheOneBeneathShowsAgain) {
    std::vector<Answer> answers;
    showConfirmation(answers);
    auto confirmation = top<PopupConfirmationVC>();
    showAlert();
    ASSERT_EQ(popups(), 2u);
    // Only the top popup shows; the one beneath stays open but hidden, and still counts among the
    // two.
    EXPECT_FALSE(confirmation->visible());
    app.tap(*top<PopupAlertVC>());
    EXPECT_EQ(popups(), 1u);
    EXPECT_TRUE(confirmation->visible());
    EXPECT_TRUE(confirmation->isOnStage());
    // Coming back into view is not an answer, so the confirmation's callback has not run.
    EXPECT_TRUE(answers.empty());
}

// Unlike a tap on the alert, which takes off one popup, a tap on the blocker empties the whole
// stack, here with a confirmation between two alerts.
TEST_F(Popups, ATapBesideClosesEveryPopupWithoutAnAnswer) {
    std::vector<Answer> answers;
    showAlert();
    showConfirmation(answers);
    showAlert();
    ASSERT_EQ(popups(), 3u);
    tapBeside();
    EXPECT_EQ(popups(), 0u);
    EXPECT_EQ(app.manager().windowLayer()->numChildren(),
              1);  // the blocker stays, hidden with its layer
    EXPECT_FALSE(app.manager().windowLayer()->visible());
    EXPECT_TRUE(answers.empty());
}

TEST_F(Popups, ConfirmationOffersCameraAndGalleryWhateverItsFlagsSay) {
    std::vector<Answer> answers;
    // Both flags are false here, yet both buttons must be present and visible below.
    showConfirmation(answers, "", false);
    auto popup = top<PopupConfirmationVC>();
    ASSERT_NE(popup, nullptr);
    const pf::Rect b = popup->getBounds(nullptr);
    EXPECT_FLOAT_EQ(b.width, 600);
    EXPECT_FLOAT_EQ(b.height, 300);
    EXPECT_FLOAT_EQ(b.y, (1280 - 300) / 2.0f);
    EXPECT_TRUE(app.app->driver->hasVisibleText("Select"));
    // An empty question shows nothing.
    EXPECT_EQ(popup->questionTf()->text(), "");

    const auto& camera = popup->cameraBtn();
    const auto& gallery = popup->galleryBtn();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(gallery, nullptr);
    EXPECT_TRUE(camera->visible());
    EXPECT_TRUE(gallery->visible());
    const pf::Rect cam = localBounds(*camera), gal = localBounds(*gallery);
    EXPECT_FLOAT_EQ(cam.x, 90);
    EXPECT_FLOAT_EQ(cam.y, 110);
    // The button's width is 170 scaled by 0.7, which is 119. The product is not exact in floating
    // point, hence the tolerance.
    EXPECT_NEAR(cam.width, 170 * 0.7f, 1e-3);
    // The two buttons mirror each other: the left one starts at 90 and the right one ends at 600 -
    // 90 = 510.
    EXPECT_FLOAT_EQ(gal.right(), 510);
    EXPECT_FLOAT_EQ(gal.y, 110);
    for (const auto& [name, under, text] :
         {std::tuple{"cameraTf", cam, "Camera"}, std::tuple{"galleryTf", gal, "Gallery"}}) {
        auto caption = std::dynamic_pointer_cast<pf::TextField>(popup->getChildByName(name));
        ASSERT_NE(caption, nullptr) << name;
        EXPECT_EQ(caption->text(), text);
        // The captions are placed from the measured buttons, 10 below each and as wide as it, so a
        // button of another size moves its caption too.
        EXPECT_FLOAT_EQ(caption->y(), under.bottom() + 10);
        EXPECT_NEAR(caption->boxWidth(), under.width, 1e-3);
        // The caption has to end within the popup's height of 300.
        EXPECT_LE(caption->y() + caption->height(), 300);
    }
}

// The answer is a single bool: false stands for the camera and true for the gallery.
TEST_F(Popups, EachConfirmationButtonAnswersOnceAfterThePopupHasClosed) {
    for (const auto& [button, yes] :
         {std::pair{"cameraBtn", false}, std::pair{"galleryBtn", true}}) {
        SCOPED_TRACE(button);
        std::vector<Answer> answers;
        showConfirmation(answers);
        EXPECT_EQ(app.app->script(std::string("tap ") + button + "\n"), 0);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].yes, yes);
        // The popup is taken down before its callback runs, so a callback may open another popup
        // without the old one in the way.
        EXPECT_EQ(answers[0].openPopups, 0u);
        EXPECT_EQ(popups(), 0u);
        // Half a second more of frames would bring out a second, late answer.
        app.app->seconds(0.5);
        EXPECT_EQ(answers.size(), 1u);
    }
}

TEST_F(Popups, BoardDrawsNothingAndClosesByTheBlockerOrACloseRequest) {
    show(ScreenManagerModel::BOARD_POPUP, PopupBoardDataVO{"nick", {}});
    auto board = top<PopupBoardVC>();
    ASSERT_NE(board, nullptr);
    // With no children there is nothing of the board to hit, so the tap at the canvas centre below
    // falls through to the blocker.
    EXPECT_EQ(board->numChildren(), 0);
    EXPECT_TRUE(app.manager().windowLayer()->visible());
    // Where the board sits there is only the darkened area.
    app.tapAt(360, 640);
    EXPECT_EQ(popups(), 0u);

    show(ScreenManagerModel::BOARD_POPUP, PopupBoardDataVO{});
    // Two boards are open at once, so the single close-all request has to remove more than the top
    // one.
    show(ScreenManagerModel::BOARD_POPUP, PopupBoardDataVO{});
    ScreenPopupEvent closeAll(ScreenPopupEvent::CLOSE_ALL_POPUPS);
    app.post(closeAll);
    EXPECT_EQ(popups(), 0u);

    // Its close event, which no control of it raises, closes it through its mediator.
    show(ScreenManagerModel::BOARD_POPUP, PopupBoardDataVO{});
    top<PopupBoardVC>()->dispatchEventWith(PopupBoardVC::CLOSE_CLICKED);
    EXPECT_EQ(popups(), 0u);
}

// The posted record must hold exactly the type its popup id expects. Another record type and an
// empty std::any both throw out of the post itself, and no half-open popup is left behind.
TEST_F(Popups, AShowRequestWithTheWrongRecordIsAProgrammingError) {
    EXPECT_THROW(show(ScreenManagerModel::ALERT, PopupBoardDataVO{}), std::logic_error);
    EXPECT_THROW(show(ScreenManagerModel::CONFIRMATION, std::any{}), std::logic_error);
    EXPECT_EQ(popups(), 0u);
}

TEST(PopupsWithoutPictures, MissingPicturesAreLoggedByNameAndTheTextsStay) {
    pf::Log::setEcho(false);
    // Capturing starts before the views are built, because the missing pictures are logged while
    // they initialize.
    pf::Log::setCapture(true);
    pf::Log::clear();
    LanguageManager::setLang(LanguageManager::US);
    // Both views share this set, which returns null for any name, so each picture they ask for is
    // missing.
    auto none = std::make_shared<NoPictures>();
    auto alert =
        std::make_shared<PopupAlertVC>(PopupAlertDataVO{"Image is not supported.", "Warning", {}});
    alert->initialize(none);
    EXPECT_TRUE(pf::Log::contains("PopupAlertVC: no picture named \"TopHeader\""));
    // A missing picture costs only its own part; the text field is still built and filled.
    EXPECT_EQ(alert->alertTf()->text(), "Image is not supported.");
    auto confirmation = std::make_shared<PopupConfirmationVC>(
        PopupConfirmationDataVO{"", "Select", {}, true, true});
    confirmation->initialize(none);
    for (const char* name : {"TopHeader", "Camera", "Gallery"}) {
        EXPECT_TRUE(pf::Log::contains(std::string("PopupConfirmationVC: no picture named \"") +
                                      name + "\""))
            << name;
    }
    // A button whose picture is missing is not made at all, so code that uses these accessors must
    // allow for null.
    EXPECT_EQ(confirmation->cameraBtn(), nullptr);
    EXPECT_EQ(confirmation->galleryBtn(), nullptr);
}
