/*
 * Plays a script of one-line commands against the app by pushing SDL events and stepping the
 * device frame by frame so that they take effect. Loading checks the whole script against a single
 * command table and keeps each parsed line with a pointer to its table row. Running then goes
 * through those rows' member functions, several of which index or dereference without checking
 * because loading has already done so; a script must therefore load before it runs. Finding a tap
 * target, looking for visible text and dumping the screen share one recursive walk of the display
 * tree. The first line that fails ends the run and sets its status.
 */
#include "platform/automation/Driver.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/automation/Commands.hpp"
#include "platform/device/Announcer.hpp"
#include "platform/device/Log.hpp"
#include "platform/device/MainThreadQueue.hpp"
#include "platform/device/SdlKeys.hpp"
#include "platform/device/SdlRenderer.hpp"
#include "platform/device/TypeName.hpp"
#include "platform/display/AccessTree.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/TextField.hpp"
#include "platform/media/PngCodec.hpp"

namespace pf {
namespace {

// The carriage return counts as a blank, so a script saved with Windows line ends parses the same.
// Text that is all blanks gives an empty string.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The whole string must be a finite number: "12px", "nan" and "1e999" (which overflows to
// infinity) are refused. On failure *out keeps its old value, so callers set a default first.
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

// Keeps what follows the last "::", so the names in paths and dumps carry no namespace.
std::string typeName(const DisplayObject& o) {
    std::string n = readableTypeName(typeid(o).name());
    if (auto p = n.rfind("::"); p != std::string::npos) n = n.substr(p + 2);
    return n;
}

// Visits the tree in drawing order (bottom first) with the effective visibility and alpha.
void walk(const DisplayObjectPtr& o, const std::string& parentPath, int index, bool parentVisible,
          float parentAlpha,
          const std::function<void(const DisplayObjectPtr&, const std::string&, bool, float)>& fn) {
    // An unnamed object is told apart from its siblings by its position, as in "Quad[2]", so its
    // path changes when a sibling is added or removed below it.
    const std::string seg =
        o->name().empty() ? typeName(*o) + "[" + std::to_string(index) + "]" : o->name();
    const std::string path = parentPath.empty() ? seg : parentPath + "/" + seg;
    // One hidden ancestor hides the whole subtree, and alphas multiply: 0.5 inside 0.5 gives 0.25.
    const bool vis = parentVisible && o->visible();
    const float alpha = parentAlpha * o->alpha();
    // The parent is visited before its children, and hidden objects are visited too. A callback
    // that wants only what shows must test the flag itself.
    fn(o, path, vis, alpha);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(o.get())) {
        const auto kids = c->children();
        for (std::size_t i = 0; i < kids.size(); ++i)
            walk(kids[i], path, static_cast<int>(i), vis, alpha, fn);
    }
}

// The keys a script can press, by name: a key of the device, or a shortcut.
struct ScriptKey {
    const char* name;
    SDL_Keycode code;
    // Modifier sent with the key; it is what sets "shift+tab" apart from "tab", which share a key
    // code.
    Uint16 mod;
};
// The order here is the order in which the help and the error for a bad key list the names.
const std::vector<ScriptKey>& scriptKeys() {
    static const std::vector<ScriptKey> keys = {{"back", sdlKeyOf(Key::Back), KMOD_NONE},
                                                {"backspace", sdlKeyOf(Key::Backspace), KMOD_NONE},
                                                {"delete", sdlKeyOf(Key::Delete), KMOD_NONE},
                                                {"left", sdlKeyOf(Key::Left), KMOD_NONE},
                                                {"right", sdlKeyOf(Key::Right), KMOD_NONE},
                                                {"home", sdlKeyOf(Key::Home), KMOD_NONE},
                                                {"end", sdlKeyOf(Key::End), KMOD_NONE},
                                                {"enter", sdlKeyOf(Key::Enter), KMOD_NONE},
                                                {"tab", sdlKeyOf(Key::Tab), KMOD_NONE},
                                                {"shift+tab", sdlKeyOf(Key::Tab), KMOD_LSHIFT},
                                                {"space", sdlKeyOf(Key::Space), KMOD_NONE},
                                                {"ctrl+v", SDLK_v, KMOD_LCTRL}};
    return keys;
}
// Exact, case-sensitive match. The pointer leads into the static table, so it stays valid for the
// life of the program; it is null for an unknown name.
const ScriptKey* keyByName(const std::string& name) {
    for (const auto& k : scriptKeys()) {
        if (name == k.name) return &k;
    }
    return nullptr;
}
std::string keyNames() {
    std::string names;
    const auto& keys = scriptKeys();
    // Commas between names and "or" before the last one: "back, backspace or delete".
    for (std::size_t i = 0; i < keys.size(); ++i)
        names += (i == 0 ? "" : i + 1 == keys.size() ? " or " : ", ") + std::string(keys[i].name);
    return names;
}

// "15 s", "0.05 s".
std::string millisecondsText(std::chrono::milliseconds ms) {
    std::ostringstream out;
    out << static_cast<double>(ms.count()) / 1000.0 << " s";
    return out.str();
}

// Argument checks of the commands: why the arguments are bad, or empty when they are fine.
std::string anyText(const std::string&) {
    return {};
}
std::string noArgument(const std::string& args) {
    return args.empty() ? "" : "takes no argument";
}
std::string someArgument(const std::string& args) {
    return args.empty() ? "needs arguments" : "";
}
std::string aFile(const std::string& args) {
    return args.empty() ? "needs a file name" : "";
}
// Zero is accepted and waits for no frames; a negative or second number is refused.
std::string seconds(const std::string& args) {
    const auto w = words(args);
    double v = 0;
    return w.size() == 1 && parseNumber(w[0], &v) && v >= 0 ? "" : "needs a number of seconds";
}
// Only emptiness can be judged at load: whether the words are a point or a name is decided in
// runTap, and whether the name exists depends on the screen at that moment.
std::string pointOrName(const std::string& args) {
    return args.empty() ? "needs X Y or a name" : "";
}
std::string keyName(const std::string& args) {
    return keyByName(args) ? "" : "needs " + keyNames();
}
// Guarantees at least two words, the first a known kind. runExpect and expectedLogTexts take the
// first word without looking, and rely on this.
std::string expectation(const std::string& args) {
    const auto w = words(args);
    const auto kind = w.empty() ? "" : w[0];
    if (kind != "text" && kind != "no-text" && kind != "log" && kind != "screen")
        return "needs text, no-text, log or screen";
    return w.size() < 2 ? kind + " needs a value" : "";
}
std::string lifecycleChange(const std::string& args) {
    return args == "deactivate" || args == "activate" ? "" : "needs deactivate or activate";
}

}  // namespace

Driver::Driver(Device& device, DisplayEngine& engine, std::string outDir)
    : _device(device), _engine(engine), _outDir(std::move(outDir)) {}

// An absolute name, or having no out folder, leaves the name as the script gave it.
std::string Driver::outPath(const std::string& file) const {
    if (_outDir.empty() || std::filesystem::path(file).is_absolute()) return file;
    return (std::filesystem::path(_outDir) / file).string();
}

// The error pointer may be null when the caller does not want the reason.
bool Driver::load(const std::string& scriptPath, std::string* error) {
    std::ifstream in(scriptPath);
    if (!in) {
        if (error) *error = "cannot read script " + scriptPath;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    const bool loaded = loadText(ss.str(), error);
    // Must come after loadText, which clears the folder; set earlier, it would be lost and files
    // beside the script would not be found.
    _scriptDir = std::filesystem::path(scriptPath).parent_path().string();
    return loaded;
}

std::string Driver::resolveFile(const std::string& args) const {
    // A file named from the working folder, as ever; else one beside the script, so that a
    // script shipped with its pictures runs from anywhere.
    std::error_code ec;
    // The whole argument is tried as one file name. A word such as "cancel", or a list such as
    // "ads" takes, normally names no file in either place and so comes back unchanged. The
    // error_code overloads keep a failing lookup from throwing.
    if (_scriptDir.empty() || args.empty() || std::filesystem::path(args).is_absolute() ||
        std::filesystem::exists(args, ec))
        return args;
    const std::filesystem::path beside = std::filesystem::path(_scriptDir) / args;
    // For a script in "tests", "cat.png" becomes "tests/cat.png" if that is a regular file;
    // otherwise the argument goes on as written and the facility deals with it.
    return std::filesystem::is_regular_file(beside, ec) ? beside.string() : args;
}

// Replaces any script loaded before. Parsing stops at the first bad line, leaving the lines before
// it in place, so the result has to be checked before running.
bool Driver::loadText(const std::string& text, std::string* error) {
    _lines.clear();
    _scriptDir.clear();
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted too, so that the numbers in messages match the
        // script in an editor.
        ++n;
        if (!parseLine(n, raw, _lines, error)) return false;
    }
    return true;
}

// One row of the command table: how a command is spelled, explained, checked and run.
struct Driver::Command {
    const char* verb;
    const char* usage;  // the verb and its arguments, as the help shows them
    std::string help;   // what it does; "\n" starts a further help line
    // Keeps the argument's leading blanks ("type  A" types " A").
    bool literal;
    // Answered by a device facility (ScriptFacility), which the build may lack.
    bool facility;
    // Runs at load time, so it can judge only the text and not the state of the app. It returns
    // the reason for refusal, or an empty string.
    std::string (*check)(const std::string& args);
    // Returns false to stop the script, having set the status through fail.
    bool (Driver::*run)(const Line& line, int& status);
};

// Built once and never changed: each parsed line keeps a pointer to its row, which a rebuilt or
// growing table would leave dangling. A new command needs a row here and a run function, and the
// help follows from the row.
const std::vector<Driver::Command>& Driver::commands() {
    static const std::vector<Command> table = {
        {"wait", "wait S", "advance S seconds of app time", false, false, seconds,
         &Driver::runWait},
        {"settle", "settle", "let file reads, HTTP requests and decoding finish", false, false,
         noArgument, &Driver::runSettle},
        {"tap", "tap X Y | tap NAME",
         "touch a canvas point, or the topmost object named NAME\n"
         "(else a picture NAME, else a text showing NAME)",
         false, false, pointOrName, &Driver::runTap},
        {"type", "type TEXT", "text into the focused field", true, false, anyText,
         &Driver::runType},
        {"key", "key KEY", keyNames(), false, false, keyName, &Driver::runKey},
        {"clipboard", "clipboard TEXT", "put TEXT on the clipboard (\\n is a line break)", true,
         false, anyText, &Driver::runClipboard},
        {"screenshot", "screenshot FILE", "the screen as PNG, under the out folder", false, false,
         aFile, &Driver::runScreenshot},
        {"dump", "dump FILE", "the display tree as JSON lines, under the out folder", false, false,
         aFile, &Driver::runDump},
        {"expect", "expect text T | no-text T | log T | screen NAME", "fail unless it holds", false,
         false, expectation, &Driver::runExpect},
        {"gallery", "gallery FILE|cancel|unsupported", "the next gallery pick", false, true,
         someArgument, &Driver::runFacility},
        {"camera", "camera FILE|cancel|error|unsupported", "the next camera capture", false, true,
         someArgument, &Driver::runFacility},
        {"ads", "ads PUBLISHER KIND fill|nofill|fail", "how an advert network answers", false, true,
         someArgument, &Driver::runFacility},
        {"ad", "ad close", "close the advert on screen", false, true, someArgument,
         &Driver::runFacility},
        {"social", "social supported|unsupported, social login ok|cancel|fail", "", false, true,
         someArgument, &Driver::runFacility},
        {"gameservices", "gameservices ...", "how the simulated game services answer", false, true,
         someArgument, &Driver::runFacility},
        {"lifecycle", "lifecycle deactivate|activate", "leave or return to the foreground", false,
         false, lifecycleChange, &Driver::runLifecycle},
    };
    return table;
}

// Inside the class this name hides automation::findCommand, which is why the calls to that one are
// spelled out in full.
const Driver::Command* Driver::findCommand(const std::string& verb) {
    for (const Command& c : commands()) {
        if (verb == c.verb) return &c;
    }
    return nullptr;
}

// Turns one line of text into an entry of the list. Blank lines and comments succeed without
// adding anything.
bool Driver::parseLine(int number, const std::string& raw, std::vector<Line>& out,
                       std::string* error) {
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') return true;
    const auto sp = line.find_first_of(" \t");
    const std::string verb = line.substr(0, sp);
    auto bad = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why + ": " + line;
        return false;
    };
    const Command* command = findCommand(verb);
    if (!command) return bad("unknown command \"" + verb + "\"");
    // Refused at load, so a script that needs an absent facility fails before any of its commands
    // has touched the app.
    if (command->facility && !automation::findCommand(verb))
        return bad("nothing in this build answers \"" + verb + "\"");
    // A literal argument loses just the one blank after the verb, so two blanks leave one in front
    // of the text. Blanks at the end are gone in either case, since the whole line was trimmed
    // above.
    const std::string args = sp == std::string::npos ? ""
                             : command->literal      ? line.substr(sp + 1)
                                                     : trim(line.substr(sp + 1));
    if (const std::string why = command->check(args); !why.empty()) return bad(verb + " " + why);
    out.push_back({number, command, args, line});
    return true;
}

// Stops early once the app asks to exit; later commands then run no frames, and run() notices
// before the next line.
void Driver::frames(int n) {
    for (int i = 0; i < n && !_device.exitRequested(); ++i) _device.runFrame(_engine);
}

// Queues a left-button event at a canvas point, converted to device pixels and rounded to whole
// ones. Nothing reacts until a frame is run.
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

// Fully transparent objects still count here, unlike in hasVisibleText: only the visible flag is
// tested. The centre is left untouched when nothing matches.
bool Driver::findTarget(const std::string& name, Point* centre) {
    DisplayObjectPtr byName, byPicture, byText;
    walk(_engine.stage(), "", 0, true, 1.0f,
         [&](const DisplayObjectPtr& o, const std::string&, bool vis, float) {
             if (!vis) return;
             // Each later match overwrites the earlier one, and the walk goes from bottom to top,
             // so the topmost object is what remains.
             if (o->name() == name) byName = o;
             if (auto* img = dynamic_cast<Image*>(o.get());
                 img && img->texture() && img->texture()->name() == name) {
                 byPicture = o;
             }
             if (auto* tf = dynamic_cast<TextField*>(o.get()); tf && tf->text() == name) byText = o;
         });
    // The kind of match outranks the drawing order: an object with the name wins even if a text
    // showing the same words lies above it.
    const DisplayObjectPtr hit = byName ? byName : byPicture ? byPicture : byText;
    if (!hit) return false;
    const Rect b = hit->getBounds(nullptr);
    *centre = {b.x + b.width / 2, b.y + b.height / 2};
    return true;
}

// The field's entire text must be equal, not merely contain the words, and a field faded to zero
// by itself or a parent does not count.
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

// Writes one JSON object a line for every object of the tree, hidden ones included, parents first.
std::string Driver::dumpText() {
    std::ostringstream out;
    // The accessible tree rides on its objects' lines, in reading order; the last
    // announcements on the stage's.
    std::map<std::uint64_t, std::pair<int, AccessNode>> access;
    int order = 0;
    // Keyed by id so that the walk, which goes in drawing order, can look up each object's place
    // in the reading order.
    for (auto& n : AccessTree::collect(*_engine.stage())) access[n.id] = {order++, std::move(n)};
    walk(_engine.stage(), "", 0, true, 1.0f,
         [&](const DisplayObjectPtr& o, const std::string& path, bool vis, float alpha) {
             const Rect b = o->getBounds(nullptr);
             nlohmann::json j;
             j["path"] = path;
             if (o.get() == _engine.stage().get()) {
                 nlohmann::json said = nlohmann::json::array();
                 for (const auto& a : recentAnnouncements())
                     said.push_back({{"politeness",
                                      a.politeness == Politeness::Polite ? "polite" : "assertive"},
                                     {"text", a.text}});
                 j["announcements"] = said;
             }
             if (o->access()) {
                 if (auto it = access.find(o->accessId()); it != access.end()) {
                     const AccessNode& n = it->second.second;
                     j["access"] = {
                         {"order", it->second.first},
                         {"id", n.id},
                         {"role", accessRoleName(n.role)},
                         {"label", n.label},
                         {"value", n.value},
                         {"focused", n.focused},
                         {"bounds", {n.bounds.x, n.bounds.y, n.bounds.width, n.bounds.height}}};
                 }
             }
             j["type"] = typeName(*o);
             j["name"] = o->name();
             j["visible"] = vis;
             // Rounded to thousandths, so that tiny float errors from multiplying the parents'
             // alphas do not show as differences between dumps.
             j["alpha"] = std::round(alpha * 1000.0f) / 1000.0f;
             j["x"] = b.x;
             j["y"] = b.y;
             j["w"] = b.width;
             j["h"] = b.height;
             if (auto* tf = dynamic_cast<TextField*>(o.get())) {
                 j["text"] = tf->text();
                 // Missing-glyph boxes, and the glyphs' ink on the canvas (what reaches past
                 // the box is cut off).
                 j["size"] = tf->effectiveFontSize();
                 j["missing"] = tf->missingGlyphs();
                 const Rect ink = tf->inkBounds();
                 // A field with no ink gets no "ink" entry at all, rather than an empty rectangle.
                 if (ink.width > 0) {
                     const Rect lb = tf->localBounds();
                     // Scale from the field's own units to the canvas, taken from the two boxes:
                     // 200 wide on the canvas against 100 locally gives 2, so ink starting at 5
                     // lands 10 to the right of the box's edge. A box without extent uses 1 to
                     // avoid dividing by zero.
                     const float sx = lb.width > 0 ? b.width / lb.width : 1,
                                 sy = lb.height > 0 ? b.height / lb.height : 1;
                     j["ink"] = {b.x + ink.x * sx, b.y + ink.y * sy, ink.width * sx,
                                 ink.height * sy};
                 }
             }
             if (auto* mc = dynamic_cast<MovieClip*>(o.get())) {
                 j["frame"] = mc->currentFrame();
                 // What of the frame is drawn, without its transparent margins.
                 if (const auto& t = mc->texture()) {
                     const PixelRect px = t->opaqueRegion();
                     const float s = t->scale();
                     // The opaque region is in texture pixels, so it is divided by the texture's
                     // scale before the transformation: 120 pixels at scale 2 are 60 units.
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
                 // Exactly "#", six digits and the closing zero. The mask drops the top byte,
                 // which could otherwise make the number longer than the buffer.
                 char rgb[8];
                 std::snprintf(rgb, sizeof rgb, "#%06X", q->color() & 0xFFFFFFu);
                 j["color"] = rgb;
             }
             if (auto* img = dynamic_cast<Image*>(o.get());
                 img && img->texture() && !img->texture()->name().empty()) {
                 j["picture"] = img->texture()->name();
             }
             // Indent -1 keeps each object on one line, and the replace handler puts a substitute
             // character for invalid UTF-8, where the default would throw and lose the dump.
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
    // Drawn afresh before reading, because SDL does not promise what the back buffer holds once a
    // frame has been presented.
    _engine.render(_device.renderer(), w, h);
    Raster raster(w, h);
    // The row length passed is w * 4 because ARGB8888 takes four bytes a pixel.
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, raster.pixels().data(), w * 4) !=
        0)
        return false;
    // The screen is opaque.
    for (auto& p : raster.pixels()) p |= 0xFF000000u;
    return PngCodec::writePng(path, raster, 1);
}

// Reports the line and returns false in every case, so that a command can end with "return
// fail(...)".
bool Driver::fail(const Line& line, int& status, const std::string& why, int failure) {
    std::cerr << "line " << line.number << ": " << why << ": " << line.raw << '\n';
    status = failure;
    return false;
}

bool Driver::execute(const Line& line, int& status) {
    return (this->*line.command->run)(line, status);
}

bool Driver::runWait(const Line& line, int&) {
    double s = 0;
    parseNumber(trim(line.args), &s);
    // Rounded to the nearest whole step. With a step of 1/60 s, for example, 0.05 s is 3 frames
    // and 0.005 s is none. The argument was checked at load, so the parse above succeeds.
    frames(static_cast<int>(std::lround(s / Device::FIXED_STEP)));
    return true;
}

bool Driver::runSettle(const Line& line, int& status) {
    // The clock stands still while the workers finish, so that a run does not depend on how
    // fast they are: completions are taken as they come, between frames.
    const auto start = std::chrono::steady_clock::now();
    // Gives the app a frame to act on what earlier commands left behind, so that work it starts
    // there is counted below.
    frames(1);
    auto& queue = MainThreadQueue::instance();
    // Both parts matter: work still with the workers, and completions already queued but not yet
    // taken. A completion may start further work, so the test is repeated after each drain.
    const auto busy = [&] { return queue.pendingWork() > 0 || queue.size() > 0; };
    while (busy() && !_device.exitRequested()) {
        // Measured in real time, since app time does not advance in this loop and could never
        // reach a limit.
        if (std::chrono::steady_clock::now() - start >= _settleLimit) {
            return fail(line, status,
                        "settle gave up after " + millisecondsText(_settleLimit) +
                            " of wall time with work still under way");
        }
        // Sleeps a millisecond only when there was nothing to take, so that waiting does not spin
        // the processor.
        if (queue.drain() == 0) SDL_Delay(1);
    }
    // Lets the app show the results of the completions before the next command looks at the
    // screen.
    frames(1);
    return true;
}

bool Driver::runTap(const Line& line, int& status) {
    const auto w = words(line.args);
    Point p;
    double x = 0, y = 0;
    // Two numbers are a point; anything else is one name, blanks included, so "Level 3" is looked
    // up whole. An object named "10 20" cannot be reached by its name.
    if (w.size() == 2 && parseNumber(w[0], &x) && parseNumber(w[1], &y)) {
        p = {static_cast<float>(x), static_cast<float>(y)};
    } else if (!findTarget(line.args, &p)) {
        return fail(line, status, "nothing to tap named");
    }
    pushPointer(SDL_MOUSEBUTTONDOWN, p);
    // Press and release fall in separate frames, so the app handles the touch beginning before it
    // ends.
    frames(1);
    pushPointer(SDL_MOUSEBUTTONUP, p);
    frames(1);
    return true;
}

bool Driver::runType(const Line& line, int&) {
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
            // Leaves room for the closing zero. SDL2's buffer has 32 bytes, so eleven characters
            // of three bytes go as ten (30 bytes) and then one. A character has at most four, so
            // every piece takes at least one and the loop moves on.
            if (len + cl >= SDL_TEXTINPUTEVENT_TEXT_SIZE) break;
            len += cl;
        }
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        // The length comes from lead bytes, so a sequence cut short at the end of the text would
        // claim more than is there; the minimum stops the copy at the last byte.
        std::memcpy(ev.text.text, t.data() + i, std::min(len, t.size() - i));
        SDL_PushEvent(&ev);
        i += len;
    }
    // All pieces are queued first and handled in the one frame.
    frames(1);
    return true;
}

// Sends the key press alone, with no release. The lookup cannot give null, because keyName
// accepted the same argument at load.
bool Driver::runKey(const Line& line, int&) {
    const ScriptKey* key = keyByName(line.args);
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.state = SDL_PRESSED;
    ev.key.keysym.sym = key->code;
    ev.key.keysym.mod = key->mod;
    ev.key.keysym.scancode = SDL_GetScancodeFromKey(key->code);
    SDL_PushEvent(&ev);
    frames(1);
    return true;
}

bool Driver::runClipboard(const Line& line, int&) {
    std::string t = line.args;
    // Each backslash and n become one line break, and the search resumes just after it. There is
    // no way to write the two characters themselves.
    for (std::size_t at = t.find("\\n"); at != std::string::npos; at = t.find("\\n", at + 1))
        t.replace(at, 2, "\n");
    _device.setClipboardText(t);
    return true;
}

bool Driver::runLifecycle(const Line& line, int&) {
    SDL_Event ev{};
    // Anything but "deactivate" means a return to the foreground, which is sound because loading
    // lets only the two words through.
    ev.type = line.args == "deactivate" ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&ev);
    frames(1);
    return true;
}

bool Driver::runScreenshot(const Line& line, int& status) {
    const std::string p = outPath(line.args);
    std::error_code ec;
    // A failure here is ignored on purpose of the result: a bare file name has no parent folder to
    // create, and a folder that truly cannot be made shows up as a failed write below.
    std::filesystem::create_directories(std::filesystem::path(p).parent_path(), ec);
    return screenshot(p) || fail(line, status, "cannot write screenshot");
}

bool Driver::runDump(const Line& line, int& status) {
    const std::string p = outPath(line.args);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path(), ec);
    return dump(p) || fail(line, status, "cannot write dump");
}

// Tests the state as it is, without running a frame or waiting, so a script must wait or settle
// first for anything still on its way.
bool Driver::runExpect(const Line& line, int& status) {
    const std::string kind = words(line.args)[0];
    const std::string value = expectValue(line);
    if (kind == "text" && !hasVisibleText(value)) return fail(line, status, "no visible text");
    if (kind == "no-text" && hasVisibleText(value)) return fail(line, status, "text is visible");
    if (kind == "log" && !Log::contains(value)) return fail(line, status, "no such log line");
    if (kind == "screen") {
        // Without a screen name callback the current name is empty, and the expectation fails,
        // since loading requires a value.
        const std::string current = _screenName ? _screenName() : "";
        if (current != value)
            return fail(line, status, "the current screen is \"" + current + "\"");
    }
    return true;
}

bool Driver::runFacility(const Line& line, int& status) {
    const std::string verb = line.command->verb;
    // Looked up again although loading did so, as the set of registered facilities may have
    // changed since.
    const automation::CommandHandler* handler = automation::findCommand(verb);
    if (!handler) return fail(line, status, "nothing answers \"" + verb + "\"", BadScript);
    const automation::CommandOutcome o = (*handler)(resolveFile(line.args));
    if (!o.ok)
        return fail(line, status, o.message, o.expectationFailed ? ExpectationFailed : BadScript);
    frames(1);
    return true;
}

// Cuts the kind off the front and keeps the rest with its inner blanks: "text Hello  world" gives
// "Hello  world" with both blanks, which joining the words again would lose.
std::string Driver::expectValue(const Line& line) {
    const auto w = words(line.args);
    const std::string kind = w.empty() ? std::string() : w[0];
    return trim(line.args.substr(line.args.find(kind) + kind.size()));
}

// Reads only the parsed lines, so it can be asked as soon as a script is loaded. The texts come in
// script order, with repeats kept.
std::vector<std::string> Driver::expectedLogTexts() const {
    std::vector<std::string> texts;
    for (const auto& line : _lines) {
        if (line.command->run == &Driver::runExpect && words(line.args).front() == "log")
            texts.push_back(expectValue(line));
    }
    return texts;
}

int Driver::run() {
    int status = Ok;
    for (const auto& line : _lines) {
        // An app that ends early is logged but is not a failure: the remaining lines are skipped
        // and the status stays Ok.
        if (_device.exitRequested()) {
            log("Driver: the app ended before line " + std::to_string(line.number));
            break;
        }
        if (!execute(line, status)) return status;
    }
    return status;
}

std::string Driver::commandHelp() {
    // The help column; usages too long for it take a second column, or a line of their own.
    constexpr std::size_t COLUMN = 25, WIDE_COLUMN = 41;
    const std::string indent(2 + COLUMN, ' ');
    std::string out = "script commands (one a line, # starts a comment):\n";
    for (const Command& c : commands()) {
        std::string row = "  " + std::string(c.usage);
        const std::string& help = c.help;
        if (!help.empty()) {
            // Width without the two leading blanks. "wait S" (6) is padded to the first column,
            // the camera usage (36) to the second, and the expect usage (47) puts its help on a
            // line of its own. The strict comparisons leave at least one blank before the help.
            const std::size_t usage = row.size() - 2;
            if (usage < COLUMN)
                row.resize(2 + COLUMN, ' ');
            else if (usage < WIDE_COLUMN)
                row.resize(2 + WIDE_COLUMN, ' ');
            else
                row += "\n" + indent;
            // Copies the help piece by piece; each further piece starts on a new line at the first
            // column, whichever column the first piece took.
            for (std::size_t at = 0, next; at != std::string::npos; at = next) {
                next = help.find('\n', at);
                row += help.substr(at, next == std::string::npos ? next : next - at);
                if (next != std::string::npos) row += "\n" + indent, ++next;
            }
        }
        out += row + "\n";
    }
    return out;
}

}  // namespace pf
