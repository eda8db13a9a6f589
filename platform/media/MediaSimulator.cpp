/*
 * Turns the camera and gallery script commands into prepared answers, with one slot for captures
 * and one for picks. A command that succeeds fills its slot, and taking the answer empties it. A
 * command that fails leaves the slot as it was and returns the reason. One simulator serves the
 * whole program and registers itself for both commands when it is built.
 */
#include "platform/media/MediaSimulator.hpp"

#include <filesystem>

namespace pf {
namespace {

// Keeps the commands known from the start of the program, before any camera or gallery.
[[maybe_unused]] const bool kCommandsRegistered = (MediaSimulator::instance(), true);

// A picture answer for an existing path, made absolute so that it holds wherever the app goes.
std::optional<MediaSimulator::Answer> pictureAnswer(const std::string& path, std::string& why) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    if (ec || !std::filesystem::exists(absolute, ec)) {
        why = "no such file " + path;
        return std::nullopt;
    }
    return MediaSimulator::Answer{MediaSimulator::Outcome::Picture, absolute.string()};
}

}  // namespace

MediaSimulator& MediaSimulator::instance() {
    // Built on the first call, so it is ready even when that call comes during static
    // initialisation, as the one above does.
    static MediaSimulator simulator;
    return simulator;
}

MediaSimulator::MediaSimulator() {
    ScriptFacility::add("camera", *this);
    ScriptFacility::add("gallery", *this);
}

std::optional<MediaSimulator::Answer> MediaSimulator::takeCapture() {
    auto answer = std::move(_capture);
    // Moving from an optional leaves it holding a moved-from value, so it is the reset that
    // empties the slot.
    _capture.reset();
    return answer;
}

std::optional<MediaSimulator::Answer> MediaSimulator::takePick() {
    auto answer = std::move(_pick);
    _pick.reset();
    return answer;
}

void MediaSimulator::reset() {
    _capture.reset();
    _pick.reset();
}

ScriptOutcome MediaSimulator::cameraCommand(const std::string& args) {
    if (args.empty()) return {false, "camera needs FILE, cancel, error or unsupported"};
    if (args == "cancel") {
        setNextCapture({Outcome::Cancel, {}});
    } else if (args == "error") {
        setNextCapture({Outcome::Error, {}});
    } else if (args == "unsupported") {
        setNextCapture({Outcome::Unsupported, {}});
    } else {
        // Any other word is taken as a path, so a file really named cancel has to be given as
        // ./cancel.
        std::string why;
        auto answer = pictureAnswer(args, why);
        if (!answer) return {false, why};
        setNextCapture(std::move(*answer));
    }
    return {true, {}};
}

ScriptOutcome MediaSimulator::galleryCommand(const std::string& args) {
    if (args.empty()) return {false, "gallery needs FILE, cancel or unsupported"};
    if (args == "cancel") {
        setNextPick({Outcome::Cancel, {}});
    } else if (args == "unsupported") {
        setNextPick({Outcome::Unsupported, {}});
    } else {
        // A pick has no error answer: the word error is looked up as a file name here.
        std::string why;
        auto answer = pictureAnswer(args, why);
        if (!answer) return {false, why};
        setNextPick(std::move(*answer));
    }
    return {true, {}};
}

ScriptOutcome MediaSimulator::runScriptCommand(const std::string& verb, const std::string& args) {
    if (verb == "camera") return cameraCommand(args);
    if (verb == "gallery") return galleryCommand(args);
    return {false, "unknown command " + verb};
}

}  // namespace pf
