/*
 * Checks the mapping between SDL key codes and the program's own keys in both directions.
 */
#include <gtest/gtest.h>

#include "platform/device/SdlKeys.hpp"

using pf::Key;

// The round trip starts from the key because several codes can lead to one key, so a code need not
// come back as itself.
TEST(SdlKeys, EveryKeyComesBackFromTheCodeItIsMadeWith) {
    for (const Key key : {Key::Back, Key::Backspace, Key::Delete, Key::Left, Key::Right, Key::Up,
                          Key::Down, Key::Home, Key::End, Key::Enter, Key::Tab, Key::Space}) {
        const SDL_Keycode code = pf::sdlKeyOf(key);
        EXPECT_NE(code, SDLK_UNKNOWN) << static_cast<int>(key);
        EXPECT_EQ(pf::keyFromSdl(code), key) << static_cast<int>(key);
    }
}

TEST(SdlKeys, KeysOfTheSameMeaningShareOneKeyAndOthersHaveNone) {
    struct Case {
        SDL_Keycode code;
        std::optional<Key> key;
    };
    // Letters and function keys give no value, which is distinct from every Key.
    for (const Case& c : {Case{SDLK_ESCAPE, Key::Back}, Case{SDLK_AC_BACK, Key::Back},
                          Case{SDLK_RETURN, Key::Enter}, Case{SDLK_RETURN2, Key::Enter},
                          Case{SDLK_KP_ENTER, Key::Enter}, Case{SDLK_a, std::nullopt},
                          Case{SDLK_v, std::nullopt}, Case{SDLK_F1, std::nullopt}}) {
        EXPECT_EQ(pf::keyFromSdl(c.code), c.key) << c.code;
    }
}
