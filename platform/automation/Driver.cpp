#include "platform/automation/Driver.hpp"

#include <SDL.h>
#include <cxxabi.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/automation/Commands.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/SdlRenderer.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"
#include "platform/media/PngCodec.hpp"

namespace pf {
namespace {

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool parseNumber(const std::string& s, double* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}

std::string typeName(const DisplayObject& o) {
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(o).name(), nullptr, nullptr, &status);
    std::string n = status == 0 && d ? d : typeid(o).name();
    std::free(d);
    if (auto p = n.rfind("::"); p != std::string::npos) n = n.substr(p + 2);
    return n;
}

// Visits the tree in drawing order (bottom first) with the effective visibility and alpha.
void walk(const DisplayObjectPtr& o, const std::string& parentPath, int index, bool parentVisible,
          float parentAlpha,
          const std::function<void(const DisplayObjectPtr&, const std::string&, bool, float)>& fn) {
    const std::string seg =
        o->name().empty() ? typeName(*o) + "[" + std::to_string(index) + "]" : o->name();
    const std::string path = parentPath.empty() ? seg : parentPath + "/" + seg;
    const bool vis = parentVisible && o->visible();
    const float alpha = parentAlpha * o->alpha();
    fn(o, path, vis, alpha);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(o.get())) {
        const auto kids = c->children();
        for (std::size_t i = 0; i < kids.size(); ++i)
            walk(kids[i], path, static_cast<int>(i), vis, alpha, fn);
    }
}

// The keys a script can press, by name.
bool keyByName(const std::string& name, SDL_Keycode* key, Uint16* mod) {
    static const std::pair<const char*, SDL_Keycode> keys[] = {
        {"back", SDLK_AC_BACK}, {"backspace", SDLK_BACKSPACE}, {"delete", SDLK_DELETE},
        {"left", SDLK_LEFT},    {"right", SDLK_RIGHT},         {"home", SDLK_HOME},
        {"end", SDLK_END},      {"enter", SDLK_RETURN},        {"ctrl+v", SDLK_v}};
    for (const auto& [n, k] : keys) {
        if (name != n) continue;
        if (key) *key = k;
        if (mod) *mod = k == SDLK_v ? KMOD_LCTRL : KMOD_NONE;
        return true;
    }
    return false;
}

}  // namespace

Driver::Driver(Device& device, DisplayEngine& engine, std::string outDir)
    : _device(device), _engine(engine), _outDir(std::move(outDir)) {}

std::string Driver::outPath(const std::string& file) const {
    if (_outDir.empty() || std::filesystem::path(file).is_absolute()) return file;
    return (std::filesystem::path(_outDir) / file).string();
}

bool Driver::load(const std::string& scriptPath, std::string* error) {
    std::ifstream in(scriptPath);
    if (!in) {
        if (error) *error = "cannot read script " + scriptPath;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    const bool loaded = loadText(ss.str(), error);
    _scriptDir = std::filesystem::path(scriptPath).parent_path().string();
    return loaded;
}

std::string Driver::resolveFile(const std::string& args) const {
    // A file named from the working folder, as ever; else one beside the script, so that a
    // script shipped with its pictures runs from anywhere.
    std::error_code ec;
    if (_scriptDir.empty() || args.empty() || std::filesystem::path(args).is_absolute() ||
        std::filesystem::exists(args, ec))
        return args;
    const std::filesystem::path beside = std::filesystem::path(_scriptDir) / args;
    return std::filesystem::is_regular_file(beside, ec) ? beside.string() : args;
}

bool Driver::loadText(const std::string& text, std::string* error) {
    _lines.clear();
    _scriptDir.clear();
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        ++n;
        if (!parseLine(n, raw, _lines, error)) return false;
    }
    return true;
}

bool Driver::parseLine(int number, const std::string& raw, std::vector<Line>& out,
                       std::string* error) {
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') return true;
    const auto sp = line.find_first_of(" \t");
    const std::string verb = line.substr(0, sp);
    // Typed and clipboard text keeps its leading blanks: "type  A" types " A".
    const bool literal = verb == "type" || verb == "clipboard";
    const std::string args = sp == std::string::npos ? ""
                             : literal               ? line.substr(sp + 1)
                                                     : trim(line.substr(sp + 1));
    auto bad = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why + ": " + line;
        return false;
    };
    const auto w = words(args);
    double v = 0;
    if (verb == "wait") {
        if (w.size() != 1 || !parseNumber(w[0], &v) || v < 0)
            return bad("wait needs a number of seconds");
    } else if (verb == "settle") {
        if (!w.empty()) return bad("settle takes no argument");
    } else if (verb == "tap") {
        if (args.empty()) return bad("tap needs X Y or a name");
    } else if (verb == "type") {
        // Any text, also empty.
    } else if (verb == "key") {
        if (!keyByName(args, nullptr, nullptr))
            return bad(
                "key needs back, backspace, delete, left, right, home, end, enter or ctrl+v");
    } else if (verb == "clipboard") {
        // Any text, also empty; "\n" stands for a line break.
    } else if (verb == "screenshot" || verb == "dump") {
        if (args.empty()) return bad(verb + " needs a file name");
    } else if (verb == "expect") {
        const auto kind = w.empty() ? "" : w[0];
        if (kind != "text" && kind != "no-text" && kind != "log" && kind != "screen") {
            return bad("expect needs text, no-text, log or screen");
        }
        if (w.size() < 2) return bad("expect " + kind + " needs a value");
    } else if (verb == "lifecycle") {
        if (args != "deactivate" && args != "activate")
            return bad("lifecycle needs deactivate or activate");
    } else if (automation::findCommand(verb)) {
        if (args.empty()) return bad(verb + " needs arguments");
    } else {
        return bad("unknown command");
    }
    out.push_back({number, verb, args, line});
    return true;
}

void Driver::frames(int n) {
    for (int i = 0; i < n && !_device.exitRequested(); ++i) _device.runFrame(_engine);
}

void Driver::pushPointer(std::uint32_t type, Point canvas) {
    const Point d = _engine.canvasToDevice(canvas);
    SDL_Event ev{};
    ev.type = type;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.button.x = static_cast<Sint32>(std::lround(d.x));
    ev.button.y = static_cast<Sint32>(std::lround(d.y));
    ev.button.clicks = 1;
    SDL_PushEvent(&ev);
}

bool Driver::findTarget(const std::string& name, Point* centre) {
    DisplayObjectPtr byName, byPicture, byText;
    walk(_engine.stage(), "", 0, true, 1.0f,
         [&](const DisplayObjectPtr& o, const std::string&, bool vis, float) {
             if (!vis) return;
             if (o->name() == name) byName = o;
             if (auto* img = dynamic_cast<Image*>(o.get());
                 img && img->texture() && img->texture()->name() == name) {
                 byPicture = o;
             }
             if (auto* tf = dynamic_cast<TextField*>(o.get()); tf && tf->text() == name) byText = o;
         });
    const DisplayObjectPtr hit = byName ? byName : byPicture ? byPicture : byText;
    if (!hit) return false;
    const Rect b = hit->getBounds(nullptr);
    *centre = {b.x + b.width / 2, b.y + b.height / 2};
    return true;
}

bool Driver::hasVisibleText(const std::string& text) {
    bool found = false;
    walk(_engine.stage(), "", 0, true, 1.0f,
         [&](const DisplayObjectPtr& o, const std::string&, bool vis, float alpha) {
             if (!vis || alpha <= 0) return;
             if (auto* tf = dynamic_cast<TextField*>(o.get()); tf && tf->text() == text)
                 found = true;
         });
    return found;
}

std::string Driver::dumpText() {
    std::ostringstream out;
    walk(_engine.stage(), "", 0, true, 1.0f,
         [&](const DisplayObjectPtr& o, const std::string& path, bool vis, float alpha) {
             const Rect b = o->getBounds(nullptr);
             nlohmann::json j;
             j["path"] = path;
             j["type"] = typeName(*o);
             j["name"] = o->name();
             j["visible"] = vis;
             j["alpha"] = std::round(alpha * 1000.0f) / 1000.0f;
             j["x"] = b.x;
             j["y"] = b.y;
             j["w"] = b.width;
             j["h"] = b.height;
             if (auto* tf = dynamic_cast<TextField*>(o.get())) j["text"] = tf->text();
             if (auto* mc = dynamic_cast<MovieClip*>(o.get())) {
                 j["frame"] = mc->currentFrame();
                 // What of the frame is drawn, without its transparent margins.
                 if (const auto& t = mc->texture()) {
                     const PixelRect px = t->opaqueRegion();
                     const float s = t->scale();
                     const Rect ink = o->transformationMatrixTo(nullptr).transformRect(
                         {px.x / s, px.y / s, px.w / s, px.h / s});
                     j["ink"] = {ink.x, ink.y, ink.width, ink.height};
                 }
             }
             if (o->hitArea()) {
                 const Rect hit = o->hitRect();
                 j["hit"] = {hit.x, hit.y, hit.width, hit.height};
             }
             if (auto* tf = dynamic_cast<TextField*>(o.get())) {
                 const Rect tb = o->transformationMatrixTo(nullptr).transformRect(tf->textBounds());
                 j["textBounds"] = {tb.x, tb.y, tb.width, tb.height};
             }
             if (auto* q = dynamic_cast<Quad*>(o.get())) {
                 char rgb[8];
                 std::snprintf(rgb, sizeof rgb, "#%06X", q->color() & 0xFFFFFFu);
                 j["color"] = rgb;
             }
             if (auto* img = dynamic_cast<Image*>(o.get());
                 img && img->texture() && !img->texture()->name().empty()) {
                 j["picture"] = img->texture()->name();
             }
             out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
         });
    return out.str();
}

bool Driver::dump(const std::string& path) {
    std::ofstream f(path);
    if (!f) return false;
    f << dumpText();
    return static_cast<bool>(f);
}

bool Driver::screenshot(const std::string& path) {
    SDL_Renderer* r = sdlRenderer(_device.renderer());
    if (!r) return false;
    const int w = _device.screenWidth(), h = _device.screenHeight();
    _engine.render(_device.renderer(), w, h);
    Raster raster(w, h);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, raster.pixels().data(), w * 4) !=
        0)
        return false;
    // The screen is opaque.
    for (auto& p : raster.pixels()) p |= 0xFF000000u;
    return PngCodec::writePng(path, raster, 1);
}

bool Driver::execute(const Line& line, int& status) {
    const auto w = words(line.args);
    auto fail = [&](const std::string& why) {
        std::cerr << "line " << line.number << ": " << why << ": " << line.raw << '\n';
        status = ExpectationFailed;
        return false;
    };
    if (line.verb == "wait") {
        double s = 0;
        parseNumber(w[0], &s);
        frames(static_cast<int>(std::lround(s / Device::FIXED_STEP)));
    } else if (line.verb == "settle") {
        // The clock stands still while the workers finish, so that a run does not depend on
        // how fast they are: completions are taken as they come, between frames.
        const auto start = std::chrono::steady_clock::now();
        frames(1);
        auto& queue = MainThreadQueue::instance();
        while ((queue.pendingWork() > 0 || queue.size() > 0) && !_device.exitRequested() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
            if (queue.drain() == 0) SDL_Delay(1);
        }
        frames(1);
    } else if (line.verb == "tap") {
        Point p;
        double x = 0, y = 0;
        if (w.size() == 2 && parseNumber(w[0], &x) && parseNumber(w[1], &y)) {
            p = {static_cast<float>(x), static_cast<float>(y)};
        } else if (!findTarget(line.args, &p)) {
            return fail("nothing to tap named");
        }
        pushPointer(SDL_MOUSEBUTTONDOWN, p);
        frames(1);
        pushPointer(SDL_MOUSEBUTTONUP, p);
        frames(1);
    } else if (line.verb == "type") {
        // SDL carries text input in small pieces; split on character boundaries.
        const std::string& t = line.args;
        std::size_t i = 0;
        while (i < t.size()) {
            std::size_t len = 0;
            while (i + len < t.size()) {
                std::size_t cl = 1;
                const auto c = static_cast<unsigned char>(t[i + len]);
                if (c >= 0xF0)
                    cl = 4;
                else if (c >= 0xE0)
                    cl = 3;
                else if (c >= 0xC0)
                    cl = 2;
                if (len + cl >= SDL_TEXTINPUTEVENT_TEXT_SIZE) break;
                len += cl;
            }
            SDL_Event ev{};
            ev.type = SDL_TEXTINPUT;
            std::memcpy(ev.text.text, t.data() + i, std::min(len, t.size() - i));
            SDL_PushEvent(&ev);
            i += len;
        }
        frames(1);
    } else if (line.verb == "key") {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.state = SDL_PRESSED;
        keyByName(line.args, &ev.key.keysym.sym, &ev.key.keysym.mod);
        ev.key.keysym.scancode = SDL_GetScancodeFromKey(ev.key.keysym.sym);
        SDL_PushEvent(&ev);
        frames(1);
    } else if (line.verb == "clipboard") {
        std::string t = line.args;
        for (std::size_t at = t.find("\\n"); at != std::string::npos; at = t.find("\\n", at + 1))
            t.replace(at, 2, "\n");
        _device.setClipboardText(t);
    } else if (line.verb == "lifecycle") {
        SDL_Event ev{};
        ev.type =
            line.args == "deactivate" ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
        SDL_PushEvent(&ev);
        frames(1);
    } else if (line.verb == "screenshot") {
        const std::string p = outPath(line.args);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(p).parent_path(), ec);
        if (!screenshot(p)) return fail("cannot write screenshot");
    } else if (line.verb == "dump") {
        const std::string p = outPath(line.args);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(p).parent_path(), ec);
        if (!dump(p)) return fail("cannot write dump");
    } else if (line.verb == "expect") {
        const std::string kind = w[0];
        const std::string value = expectValue(line);
        if (kind == "text" && !hasVisibleText(value)) return fail("no visible text");
        if (kind == "no-text" && hasVisibleText(value)) return fail("text is visible");
        if (kind == "log" && !Log::contains(value)) return fail("no such log line");
        if (kind == "screen") {
            const std::string current = _screenName ? _screenName() : "";
            if (current != value) return fail("the current screen is \"" + current + "\"");
        }
    } else if (const automation::CommandHandler* h = automation::findCommand(line.verb)) {
        const automation::CommandOutcome o = (*h)(resolveFile(line.args));
        if (!o.ok) {
            std::cerr << "line " << line.number << ": " << o.message << ": " << line.raw << '\n';
            status = o.expectationFailed ? ExpectationFailed : BadScript;
            return false;
        }
        frames(1);
    } else {
        std::cerr << "line " << line.number << ": " << line.verb << ": not available yet\n";
    }
    return true;
}

std::string Driver::expectValue(const Line& line) {
    const auto w = words(line.args);
    const std::string kind = w.empty() ? std::string() : w[0];
    return trim(line.args.substr(line.args.find(kind) + kind.size()));
}

std::vector<std::string> Driver::expectedLogTexts() const {
    std::vector<std::string> texts;
    for (const auto& line : _lines) {
        if (line.verb == "expect" && words(line.args).front() == "log")
            texts.push_back(expectValue(line));
    }
    return texts;
}

int Driver::run() {
    int status = Ok;
    for (const auto& line : _lines) {
        if (_device.exitRequested()) {
            log("Driver: the app ended before line " + std::to_string(line.number));
            break;
        }
        if (!execute(line, status)) return status;
    }
    return status;
}

std::string Driver::commandHelp() {
    return "script commands (one a line, # starts a comment):\n"
           "  wait S                   advance S seconds of app time\n"
           "  settle                   let file reads, HTTP requests and decoding finish\n"
           "  tap X Y | tap NAME       touch a canvas point, or the topmost object named NAME\n"
           "                           (else a picture NAME, else a text showing NAME)\n"
           "  type TEXT                text into the focused field\n"
           "  key KEY                  back, backspace, delete, left, right, home, end, enter,\n"
           "                           ctrl+v\n"
           "  clipboard TEXT           put TEXT on the clipboard (\\n is a line break)\n"
           "  screenshot FILE          the screen as PNG, under the out folder\n"
           "  dump FILE                the display tree as JSON lines, under the out folder\n"
           "  expect text T | no-text T | log T | screen NAME\n"
           "                           fail unless it holds\n"
           "  gallery FILE|cancel|unsupported          the next gallery pick\n"
           "  camera FILE|cancel|error|unsupported     the next camera capture\n"
           "  ads PUBLISHER KIND fill|nofill|fail      how an advert network answers\n"
           "  ad close                 close the advert on screen\n"
           "  social supported|unsupported, social login ok|cancel|fail\n"
           "  gameservices ...         how the simulated game services answer\n"
           "  lifecycle deactivate|activate            leave or return to the foreground\n";
}

}  // namespace pf
