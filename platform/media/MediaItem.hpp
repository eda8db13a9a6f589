// A picture handed back by the camera or the gallery: where its file is and what it is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace pf {

struct MediaItem {
    // The file's location: a path, absolute or relative to the working folder.
    std::string url;
    // The file's name, without its folder.
    std::string name;
    // The file-name extension as the platform reports it, with its leading dot (".jpg").
    std::string type;
    // What the item holds: "image" for still pictures.
    std::string mediaType = "image";

    // The item of a file on this machine: name and type taken from the path as written.
    static MediaItem fromPath(const std::string& path);

    // Any thread. The whole file at `url`, or nothing when it cannot be read or is larger than
    // maxBytes (nothing that large is read at all).
    static std::optional<std::string> readFile(const std::string& url, std::size_t maxBytes);
};

}  // namespace pf
