// Feeds arbitrary bytes to the text layout as a line of text, with the app's font and the
// platform's fallback fonts. Beyond the sanitizers, it checks that the character boundaries
// run from 0 to the end in order, that every caret place is finite and within reach of the
// line, that the arrows' places are boundaries, and that drawing stays inside its buffer.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/Log.hpp"
#include "platform/display/Fonts.hpp"
#include "platform/display/Graphemes.hpp"
#include "platform/display/TextLayout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        pf::Log::setEcho(false);
        pf::Log::setCapture(false);
        pf::Fonts::registerFile("Fredoka",
                                CUPIDORE_SOURCE_DIR "/assets/fonts/FredokaOne-Regular.ttf");
        pf::Fonts::addSystemFallbacks();
        return true;
    }();
    (void)ready;
    const std::string raw(reinterpret_cast<const char*>(data), size);
    // The fields hand the layout sanitised text; the layout must also survive raw bytes.
    for (const std::string& text : {pf::sanitizeUtf8(raw), raw}) {
        const pf::TextLayout l("Fredoka", text);
        const auto& b = l.boundaries();
        if (b.empty() || b.front() != 0 || b.back() != text.size()) __builtin_trap();
        if (!std::is_sorted(b.begin(), b.end())) __builtin_trap();
        if (b != pf::Graphemes::boundaries(text)) __builtin_trap();
        const float w = l.width();
        if (!std::isfinite(w) || w < 0) __builtin_trap();
        for (std::size_t i : b) {
            const float x = l.caretX(i);
            if (!std::isfinite(x) || x < -1.0f || x > w + 1.0f) __builtin_trap();
        }
        for (int s = 0; s < l.slotCount(); ++s) {
            if (!std::binary_search(b.begin(), b.end(), l.slotIndex(s))) __builtin_trap();
        }
        if (l.slotOf(text.size()) < 0 || l.slotOf(text.size()) >= l.slotCount()) __builtin_trap();
        constexpr int W = 64, H = 32;
        std::vector<std::uint32_t> px(W * H + 8, 0xA5A5A5A5u);
        l.draw(px.data(), W, H, W, -3.5f, 24, 20);
        for (int k = W * H; k < W * H + 8; ++k) {
            if (px[k] != 0xA5A5A5A5u) __builtin_trap();
        }
    }
    return 0;
}
