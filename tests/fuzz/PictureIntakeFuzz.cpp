// Fuzz target: the picture intake on untrusted bytes. Decoding (JPEG or PNG, headers checked
// against the pixel caps first), EXIF reading and turning upright must never crash, hang,
// allocate past the caps or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/ExifUtils.hpp"
#include "platform/media/ExifReader.hpp"
#include "platform/media/PictureDecoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pf::PictureDecoder::Options options;
    options.coverWidth = 330;  // a slot picture's size in pixels
    options.coverHeight = 390;
    options.maxJpegPixels = 4'000'000;
    options.maxPngPixels = 4'000'000;
    const auto result = pf::PictureDecoder::decodeBytes(bytes, options);
    const auto ifds = pf::ExifReader::parse(bytes);
    (void)ExifUtils::orientation(ifds);
    if (result.failure == pf::PictureDecoder::Failure::None) {
        const pf::Raster upright = ExifUtils::getEyeOrientedBitmap(result.raster, ifds);
        (void)upright;
    }
    return 0;
}
