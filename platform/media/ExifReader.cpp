/*
 * Finds the EXIF block in a JPEG's bytes, has libexif decode it and copies the first value of each
 * named integer tag into an ExifIfdSet. parse needs only the bytes and touches no reader; load
 * runs it on a detached thread and posts the result to the main-thread queue, where it is stored
 * before the callback runs. The shared state links the two sides, and its generation tells the
 * latest load's result from an overtaken one.
 */
#include "platform/media/ExifReader.hpp"

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <thread>

#include "platform/device/MainThreadQueue.hpp"
#include "platform/media/MediaItem.hpp"

namespace pf {
namespace {

// Plain char may be signed, and 0xFF would then compare as -1.
std::uint8_t at(std::string_view b, std::size_t i) {
    return static_cast<std::uint8_t>(b[i]);
}

// The payload of the first APP1 segment that starts with the EXIF header, looked for among the
// segments before the start of the picture data.
std::optional<std::string_view> exifSegment(std::string_view b) {
    if (b.size() < 4 || at(b, 0) != 0xFF || at(b, 1) != 0xD8) return std::nullopt;
    std::size_t pos = 2;
    while (pos + 4 <= b.size()) {
        if (at(b, pos) != 0xFF) return std::nullopt;
        const std::uint8_t marker = at(b, pos + 1);
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;   // end, or picture data
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            pos += 2;
            continue;
        }
        // Big-endian, counting its own two bytes but not the marker: 00 10 is 16, so 14 bytes of
        // payload start at pos + 4 and the next segment at pos + 18.
        const std::size_t length = (static_cast<std::size_t>(at(b, pos + 2)) << 8) | at(b, pos + 3);
        // A length below 2 would make length - 2 wrap around to a huge size.
        if (length < 2 || pos + 2 + length > b.size()) return std::nullopt;
        const std::string_view payload = b.substr(pos + 4, length - 2);
        // APP1 also carries other kinds of data, such as XMP, so a segment without this header is
        // passed over. The literal's size is given because a C string would end at the first zero
        // byte.
        if (marker == 0xE1 && payload.size() >= 6 &&
            payload.substr(0, 6) == std::string_view("Exif\0\0", 6))
            return payload;
        pos += 2 + length;
    }
    return std::nullopt;
}

struct ExifDataCloser {
    void operator()(ExifData* d) const { exif_data_unref(d); }
};

// The entry must hold at least one whole unit of its format: a SHORT with one byte of data gives
// nothing. So do negative numbers, text and rationals, as the set keeps unsigned integers.
std::optional<std::uint32_t> firstValue(const ExifEntry& e, ExifByteOrder order) {
    if (e.components < 1 || !e.data) return std::nullopt;
    const unsigned size = exif_format_get_size(e.format);
    if (size == 0 || e.size < size) return std::nullopt;
    switch (e.format) {
        case EXIF_FORMAT_BYTE:
            return e.data[0];
        case EXIF_FORMAT_SHORT:
            return exif_get_short(e.data, order);
        case EXIF_FORMAT_LONG:
            return exif_get_long(e.data, order);
        case EXIF_FORMAT_SSHORT: {
            const ExifSShort v = exif_get_sshort(e.data, order);
            return v < 0 ? std::nullopt
                         : std::optional<std::uint32_t>(static_cast<std::uint32_t>(v));
        }
        case EXIF_FORMAT_SLONG: {
            const ExifSLong v = exif_get_slong(e.data, order);
            return v < 0 ? std::nullopt
                         : std::optional<std::uint32_t>(static_cast<std::uint32_t>(v));
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

// Main-thread side of the reader; workers hold it only weakly and never touch it.
struct ExifReader::State {
    // Reached from the posted task only by locking the state, which fails once the reader that
    // owns it is gone.
    ExifReader* reader = nullptr;
    std::uint64_t generation = 0;
    bool loading = false;
    std::function<void()> done;
};

ExifReader::ExifReader() : _state(std::make_shared<State>()) {
    _state->reader = this;
}
ExifReader::~ExifReader() = default;

std::optional<ExifIfdSet> ExifReader::parse(std::string_view fileBytes) {
    const auto segment = exifSegment(fileBytes);
    if (!segment) return std::nullopt;
    std::unique_ptr<ExifData, ExifDataCloser> data(exif_data_new());
    if (!data) return std::nullopt;
    // The tags as the file has them: nothing added, nothing "fixed".
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    // The segment still has its six-byte header, which libexif looks for. Its length came from 16
    // bits, so the cast loses nothing.
    exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(segment->data()),
                        static_cast<unsigned int>(segment->size()));
    const ExifByteOrder order = exif_data_get_byte_order(data.get());
    ExifIfdSet set;
    bool any = false;
    // One index serves both enums, so ExifIfdSet::Index must keep libexif's order.
    for (int i = 0; i < EXIF_IFD_COUNT && i < ExifIfdSet::COUNT; ++i) {
        const ExifContent* content = data->ifd[i];
        if (!content || content->count == 0) continue;
        ExifIfdSet::Ifd ifd;
        for (unsigned j = 0; j < content->count; ++j) {
            const ExifEntry* entry = content->entries[j];
            if (!entry) continue;
            // The name depends on the IFD: tag 1 is GPSLatitudeRef in the GPS one and
            // InteroperabilityIndex in the interoperability one.
            const char* name = exif_tag_get_name_in_ifd(entry->tag, static_cast<ExifIfd>(i));
            if (!name) continue;
            if (auto v = firstValue(*entry, order)) ifd.set(name, *v);
        }
        set.setIfd(static_cast<ExifIfdSet::Index>(i), std::move(ifd));
        // An IFD with entries counts even when none gave a value, so a returned set may hold an
        // IFD without tags.
        any = true;
    }
    if (!any) return std::nullopt;
    return set;
}

bool ExifReader::hasJpegSignature(std::string_view b) {
    return b.size() >= 3 && at(b, 0) == 0xFF && at(b, 1) == 0xD8 && at(b, 2) == 0xFF;
}

void ExifReader::load(const std::string& fileUrl, std::function<void()> done) {
    const std::uint64_t generation = ++_state->generation;
    _state->loading = true;
    // Replaces the callback of a load still under way, which then never runs: its result arrives
    // with an older generation and is dropped.
    _state->done = std::move(done);
    std::weak_ptr<State> weak = _state;
    auto token = MainThreadQueue::instance().beginWork();
    std::thread([fileUrl, weak, generation, token = std::move(token)]() mutable {
        auto result = std::make_shared<std::optional<ExifIfdSet>>();
        // Stays empty when no bytes could be read, which differs from false, a file read but
        // without the signature.
        std::optional<bool> signature;
        if (auto bytes = MediaItem::readFile(fileUrl, MAX_FILE_BYTES)) {
            *result = parse(*bytes);
            signature = hasJpegSignature(*bytes);
        }
        MainThreadQueue::instance().post(
            [weak, generation, result, signature] {
                auto state = weak.lock();
                if (!state || state->generation != generation) return;
                state->loading = false;
                state->reader->_ifds = std::move(*result);
                state->reader->_jpegSignature = signature;
                // Taken out first: the callback may start another reading or drop this reader.
                auto done = std::move(state->done);
                state->done = nullptr;
                if (done) done();
            },
            std::move(token));
    }).detach();
}

bool ExifReader::loading() const {
    return _state->loading;
}

}  // namespace pf
