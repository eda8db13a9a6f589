/*
 * Builds the picture groups that AssetModel passes to the store, both for loading ahead and for
 * waiting on a screen. Each group is a function-local static, built on the first call and returned
 * by reference, so callers may keep the reference.
 */
#include "app/modules/resources/model/ScreenAssets.hpp"

#include "app/modules/resources/model/AssetList.hpp"
#include "app/modules/screenmanager/model/ScreenList.hpp"

namespace {
// The star makes this a pattern for the whole heart animation.
const std::string FRAMES = "Frame-*";

// The overlay of every screen change and the heart frames, which the menu fills two seconds
// after it shows and every test screen plays.
const ScreenAssets::Names& sharedByTests() {
    static const ScreenAssets::Names n{AssetList::MASK, FRAMES};
    return n;
}
// For "PalmNode" the result is TopHeader, Button, FB-Connect, TinyHeart, PalmNode, Mask, Frame-*.
// An empty slot, as the name test has, leaves out the fifth entry.
ScreenAssets::Names testScreen(const std::string& slot) {
    ScreenAssets::Names n{AssetList::TOP_HEADER, AssetList::BUTTON, AssetList::FACEBOOK,
                          AssetList::TINY_HEART};
    if (!slot.empty()) n.push_back(slot);
    n.insert(n.end(), sharedByTests().begin(), sharedByTests().end());
    return n;
}
}  // namespace

const ScreenAssets::Names& ScreenAssets::firstScreen() {
    // Of the heart frames only the first is listed, so the start does not wait for the whole
    // animation.
    static const Names n{AssetList::TOP_HEADER, AssetList::MM,   AssetList::MF,     AssetList::FF,
                         AssetList::HEART,      AssetList::PALM, AssetList::CAMERA, "Frame-00"};
    return n;
}

const ScreenAssets::Names& ScreenAssets::forScreen(const std::string& screen) {
    static const Names menu = [] {
        Names n = firstScreen();
        // The pattern covers "Frame-00" a second time, which the list allows.
        n.push_back(FRAMES);
        return n;
    }();
    static const Names name = testScreen(""), palm = testScreen(AssetList::PALM_NODE),
                       photo = testScreen(AssetList::CAMERA_NODE), none;
    if (screen == ScreenList::MAIN_MENU) return menu;
    if (screen == ScreenList::NAME) return name;
    if (screen == ScreenList::PALM) return palm;
    if (screen == ScreenList::PHOTO) return photo;
    // Names without a group get the shared empty list, not an error.
    return none;
}

const std::vector<ScreenAssets::Names>& ScreenAssets::inOrderOfNeed() {
    // The popups' pictures: the Camera/Gallery choice and the factory's buttons.
    static const std::vector<Names> order{
        sharedByTests(),
        forScreen(ScreenList::NAME),
        forScreen(ScreenList::PALM),
        forScreen(ScreenList::PHOTO),
        {AssetList::GALLERY, "simpleButtonGreen", "simpleButtonGray", "options_switch_on"},
    };
    return order;
}
