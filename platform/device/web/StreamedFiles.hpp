// Files of the install folder that the page does not fetch before the program starts: the
// build leaves them out of the packed folder and serves them beside it, under names that carry
// their content hash, listed in an index packed in their place (path, served name, picture
// size). They are fetched on their first read, on the worker that reads them, and kept.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pf {

class StreamedFiles {
public:
    struct Picture {
        int width = 0, height = 0;
    };
    // The size the index gives for a streamed file (a path below the install folder); nothing
    // for a file that is packed.
    static std::optional<Picture> picture(const std::string& relativePath);
    // Names of the streamed files in a folder of the install folder.
    static std::vector<std::string> list(const std::string& relativeDir);
    // Whether the path is a streamed file.
    static bool streamed(const std::string& relativePath);
    // The file's bytes: kept ones at once; else fetched, which a worker thread waits for (a
    // few tries). On the main thread, nothing until a worker has fetched it.
    static std::optional<std::string> read(const std::string& relativePath);
};

}  // namespace pf
