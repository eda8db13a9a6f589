// Edits a name field (26 UTF-16 units) with random operations: typed text in random pieces,
// within a frame or across frames, pastes, compositions, editing keys and caret moves. After
// each it checks that the text is valid UTF-8 without control characters, within the limit,
// that the caret is on a character boundary, and that what an insertion kept is a head of what
// was typed in it that ends where the whole typed text has a character boundary: a character
// is kept whole or not at all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls/TextInput.hpp"
#include "platform/device/Device.hpp"
#include "platform/device/Log.hpp"
#include "platform/display/DisplayEngine.hpp"
#include "platform/display/Fonts.hpp"
#include "platform/display/Graphemes.hpp"

namespace {
// What the field makes of typed text: valid UTF-8 without control characters.
std::string clean(const std::string& raw) {
    const std::string valid = pf::sanitizeUtf8(raw);
    std::string out;
    for (unsigned char c : valid) {
        if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
    }
    return out;
}

bool boundary(const std::string& s, std::size_t i) {
    const auto b = pf::Graphemes::boundaries(s);
    return std::binary_search(b.begin(), b.end(), i);
}

struct World {
    pf::Device device{pf::DeviceOptions{.headless = true}};
    std::unique_ptr<pf::DisplayEngine> engine;
    World() {
        pf::Log::setEcho(false);
        pf::Log::setCapture(false);
        pf::Fonts::registerFile("Fredoka One",
                                CUPIDORE_SOURCE_DIR "/assets/fonts/FredokaOne-Regular.ttf");
        pf::Fonts::addSystemFallbacks();
        engine = std::make_unique<pf::DisplayEngine>(nullptr, 720, 1280, pf::Rect{0, 0, 720, 1280});
        engine->start();
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    auto in = std::make_shared<pf::TextInput>(520, 70);
    in->setMaxChars(26);
    world.engine->stage()->addChild(in);
    in->setFocus();
    // The insertion under way: the text and caret before it, and all it typed.
    bool inserting = false;
    std::string base, typed;
    std::size_t at = 0;
    std::size_t i = 0;
    auto take = [&](std::size_t n) {
        n = std::min(n, size - i);
        std::string s(reinterpret_cast<const char*>(data + i), n);
        i += n;
        return s;
    };
    while (i < size) {
        const std::uint8_t op = data[i++];
        const std::uint8_t arg = i < size ? data[i++] : 0;
        bool insertion = false;
        switch (op % 6) {
            case 0: {  // a piece of typed text, continuing this frame's insertion
                const std::string piece = take(arg % 32);
                if (!inserting || in->caretIndex() != at + (in->text().size() - base.size())) {
                    base = in->text();
                    at = in->caretIndex();
                    typed.clear();
                }
                typed += clean(piece);
                pf::TextInputEvent e(pf::Device::TEXT_INPUT, piece);
                world.device.dispatchEvent(e);
                insertion = true;
                break;
            }
            case 1: {  // a paste: an insertion of its own
                const std::string piece = take(arg % 64);
                base = in->text();
                at = in->caretIndex();
                typed = clean(piece);
                pf::TextInputEvent e(pf::Device::PASTE, piece);
                world.device.dispatchEvent(e);
                insertion = true;
                break;
            }
            case 2: {  // an editing key
                static const pf::Key keys[] = {pf::Key::Left, pf::Key::Right,  pf::Key::Home,
                                               pf::Key::End,  pf::Key::Delete, pf::Key::Backspace};
                pf::KeyEvent e(pf::Device::KEY_DOWN, keys[arg % 6]);
                world.device.dispatchEvent(e);
                break;
            }
            case 3:  // the next frame: typing after it is a new insertion
                world.engine->advance(pf::Device::FIXED_STEP);
                break;
            case 4: {  // an input method composing, and (odd arg) committing
                const std::string piece = take(arg % 16);
                pf::TextEditingEvent e(pf::Device::TEXT_EDITING, piece, arg % 5, 0);
                world.device.dispatchEvent(e);
                break;
            }
            default:
                break;
        }
        const std::string& text = in->text();
        if (pf::sanitizeUtf8(text) != text || clean(text) != text) __builtin_trap();
        if (pf::TextInput::utf16Length(text) > 26) __builtin_trap();
        if (!boundary(text, in->caretIndex())) __builtin_trap();
        if (insertion) {
            // The field is the text before with a head of what was typed put in at the caret.
            if (text.size() < base.size()) __builtin_trap();
            const std::size_t kept = text.size() - base.size();
            if (kept > typed.size() || text.compare(0, at, base, 0, at) != 0 ||
                text.compare(at, kept, typed, 0, kept) != 0 ||
                text.compare(at + kept, std::string::npos, base, at) != 0)
                __builtin_trap();
            // The caret after it, or after the character it joined.
            if (in->caretIndex() != at + kept &&
                (boundary(text, at + kept) ||
                 in->caretIndex() != pf::Graphemes::next(text, at + kept)))
                __builtin_trap();
            // A head shorter than all that was typed ends on a boundary of the whole.
            const std::string whole = base.substr(0, at) + typed + base.substr(at);
            if (kept > 0 && kept < typed.size() && !boundary(whole, at + kept)) __builtin_trap();
        }
        inserting = (op % 6 == 0) || (inserting && op % 6 == 5);
        if (op % 6 == 1 || op % 6 == 2 || op % 6 == 3 || op % 6 == 4) inserting = false;
    }
    in->removeFromParent();
    return 0;
}
