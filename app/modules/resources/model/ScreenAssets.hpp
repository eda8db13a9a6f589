// Which pictures each screen draws, and the order in which a user comes to the screens: the
// picture store decodes the main menu's before the loading counts as done, the rest ahead in
// this order, and a screen waits for its own before it is revealed.
#pragma once

#include <string>
#include <vector>

class ScreenAssets {
public:
    // A name ending in '*' stands for every picture beginning with the rest.
    using Names = std::vector<std::string>;

    // The pictures of a screen (a ScreenList name); empty for one that draws none.
    static const Names& forScreen(const std::string& screen);
    // What the main menu shows at once, and the groups to decode after it, in order of need.
    static const Names& firstScreen();
    static const std::vector<Names>& inOrderOfNeed();
};
