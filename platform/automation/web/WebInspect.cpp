// What a browser test may read from the running page, as the desktop driver would: the display
// tree in the driver's dump format, and how many frames have been drawn. Input stays real.
#include <emscripten.h>

#include <string>

#include "platform/automation/Driver.hpp"
#include "platform/device/Device.hpp"
#include "platform/display/DisplayEngine.hpp"

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* pf_web_dump() {
    static std::string text;
    auto* device = pf::Device::current();
    auto* engine = pf::DisplayEngine::current();
    text = device && engine ? pf::Driver(*device, *engine, "").dumpText() : std::string();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE double pf_web_frames() {
    auto* device = pf::Device::current();
    return device ? static_cast<double>(device->framesPresented()) : 0.0;
}
}
