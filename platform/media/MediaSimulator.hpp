// The scriptable stand-in for the camera and the gallery: what the next capture or pick
// gives. It answers the driver's "camera FILE|cancel|error|unsupported" and
// "gallery FILE|cancel|unsupported". An answer serves one capture or pick; a new one replaces
// an answer not yet used. FILE is a path, absolute or relative to the working folder.
#pragma once

#include <optional>
#include <string>

#include "platform/device/ScriptFacility.hpp"

namespace pf {

class MediaSimulator : public ScriptFacility {
public:
    // The script commands it answers: "camera", "gallery".
    ScriptOutcome runScriptCommand(const std::string& verb, const std::string& args) override;

    enum class Outcome { Picture, Cancel, Error, Unsupported };
    struct Answer {
        Outcome outcome = Outcome::Unsupported;
        std::string path;  // for Picture: absolute
    };

    static MediaSimulator& instance();

    void setNextCapture(Answer answer) { _capture = std::move(answer); }
    void setNextPick(Answer answer) { _pick = std::move(answer); }
    const std::optional<Answer>& nextCapture() const { return _capture; }
    const std::optional<Answer>& nextPick() const { return _pick; }
    // The answer for this capture or pick, which is then used up.
    std::optional<Answer> takeCapture();
    std::optional<Answer> takePick();

    // Forgets every answer.
    void reset();

    ScriptOutcome cameraCommand(const std::string& args);
    ScriptOutcome galleryCommand(const std::string& args);

private:
    MediaSimulator();
    std::optional<Answer> _capture, _pick;
};

}  // namespace pf
