// The EXIF reader: reads a picture file off the main thread, finds the EXIF block of a JPEG
// file (the APP1 segment marked "Exif" among the segments before the picture data) and
// reports its IFDs on the main thread. Files without a usable EXIF block give no IFD set.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/media/ExifIfdSet.hpp"

namespace pf {

class ExifReader {
public:
    // A larger file is not read: it gives no IFD set.
    static constexpr std::size_t MAX_FILE_BYTES = 128u << 20;

    ExifReader();
    ~ExifReader();
    ExifReader(const ExifReader&) = delete;
    ExifReader& operator=(const ExifReader&) = delete;

    // Any thread. The IFDs of the EXIF block of a JPEG file's bytes; nothing for a file that is
    // not a JPEG, has no EXIF block, or whose block holds no tag that can be read.
    static std::optional<ExifIfdSet> parse(std::string_view fileBytes);
    // Whether the bytes open as a JPEG file does (FF D8 FF: start of image, then a marker).
    static bool hasJpegSignature(std::string_view fileBytes);

    // Main thread. Reads the whole file on a worker; `done` runs on the main thread once it has
    // been read (or could not be), unless this reader has been destroyed by then. Starting
    // again drops the completion of the reading under way.
    void load(const std::string& fileUrl, std::function<void()> done);
    bool loading() const;
    // The result of the last reading that completed.
    const std::optional<ExifIfdSet>& ifds() const { return _ifds; }
    // Of the same reading: whether the file's first bytes are a JPEG's, or nothing when the
    // file could not be read.
    std::optional<bool> jpegSignature() const { return _jpegSignature; }

private:
    struct State;
    std::shared_ptr<State> _state;
    std::optional<ExifIfdSet> _ifds;
    std::optional<bool> _jpegSignature;
};

}  // namespace pf
