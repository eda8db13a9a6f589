// Fuzz target: the picture intake on untrusted bytes, as it takes a picked file. The EXIF
// reading, the refuse-or-accept decision on it (getEyeOrientedAngle), decoding (JPEG or PNG,
// headers checked against the caps first, a large PNG reduced as it is read) and the reduction
// to the slot with its turn upright must never crash, hang, allocate past the caps or trip a
// sanitizer. Each input is taken as a JPEG by its type (turned, or refused) and as its first
// bytes say.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/ExifUtils.hpp"
#include "app/screens/picture/view/PictureIntake.hpp"
#include "platform/media/ExifReader.hpp"
#include "platform/media/PictureDecoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto ifds = pf::ExifReader::parse(bytes);
    // Taken as a JPEG by its type (its first bytes unknown), and as the first bytes say.
    for (const std::optional<bool> signature :
         {std::optional<bool>(), std::optional<bool>(pf::ExifReader::hasJpegSignature(bytes))}) {
        // A third of a slot picture at 1080 wide: small pictures already take the reducing
        // paths, and each run stays quick.
        PictureIntake::Plan plan = PictureIntake::plan(".jpg", signature, ifds, 110, 130);
        plan.options.maxJpegPixels = 4'000'000;
        plan.options.maxJpegBufferBytes = 32u << 20;
        plan.options.maxPngPixels = 4'000'000;
        const auto result = pf::PictureDecoder::decodeBytes(bytes, plan.options);
        if (result.failure != pf::PictureDecoder::Failure::None) continue;
        const pf::Raster reduced = plan.reduce(result);
        // What the matcher reads: never larger than the slot.
        if (reduced.width() > 110 || reduced.height() > 130) __builtin_trap();
    }
    return 0;
}
