#include "platform/media/JpegDecoder.hpp"

// jpeglib.h needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <limits>
#include <new>
#include <vector>

namespace pf {
namespace {

// libjpeg reports errors by longjmp. The functions between a setjmp and libjpeg hold no object
// with a destructor while libjpeg runs, and every such object lives in the caller, so a
// longjmp skips none of them.

struct ErrorManager {
    jpeg_error_mgr base;  // first, so that the library's pointer to it is a pointer to this
    std::jmp_buf jump;
    bool tooLarge = false;
    int warnings = 0;
};

ErrorManager* errorsOf(j_common_ptr cinfo) {
    return reinterpret_cast<ErrorManager*>(cinfo->err);
}

[[noreturn]] void onError(j_common_ptr cinfo) {
    ErrorManager* err = errorsOf(cinfo);
    const int code = cinfo->err->msg_code;
    // Over the memory allowed for the coefficient buffer.
    if (code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY) err->tooLarge = true;
    std::longjmp(err->jump, 1);
}

// Warnings after which part of the picture is missing or wrong (the decoder fills it with
// grey): the file is not decoded, and the decode stops at once instead of filling the rest.
// Other warnings (stray bytes before a marker, an odd JFIF version, a bad ICC profile) leave
// the picture whole.
void onMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    ErrorManager* err = errorsOf(cinfo);
    switch (cinfo->err->msg_code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_MUST_RESYNC:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_BOGUS_PROGRESSION:
            std::longjmp(err->jump, 1);
        default:
            ++err->warnings;
    }
}

void printNothing(j_common_ptr) {}

void onProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > JpegDecoder::MAX_SCANS)
        std::longjmp(errorsOf(cinfo)->jump, 1);
}

// Pixels land in the raster's 32-bit words as 0xAARRGGBB whatever the byte order.
constexpr J_COLOR_SPACE kPixelFormat =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Room for the decoder's own buffers (tables, a few rows at the output width) beside the
// coefficient buffer.
constexpr std::uint64_t kWorkingBytes = 32u << 20;

struct Decompress {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    bool created = false;
    ~Decompress() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

struct Job {
    std::string_view bytes;
    bool headerOnly = false;
    int coverWidth = 0, coverHeight = 0;
    std::uint64_t maxPixels = 0, maxBufferBytes = 0;
    // Out.
    std::optional<JpegDecoder::Header> header;
    JpegDecoder::Status status = JpegDecoder::Status::NotDecodable;
    JpegDecoder::Scale scale;
    Raster* raster = nullptr;
    std::vector<std::uint8_t>* cmykRow = nullptr;
};

std::uint64_t roundUp(std::uint64_t v, std::uint64_t to) {
    return to == 0 ? v : (v + to - 1) / to * to;
}

// The sizes the decoder works with, from its own reading of the frame and first scan headers.
JpegDecoder::Header headerOf(j_decompress_ptr cinfo) {
    JpegDecoder::Header h;
    h.width = static_cast<int>(cinfo->image_width);
    h.height = static_cast<int>(cinfo->image_height);
    h.buffered = jpeg_has_multiple_scans(cinfo) != 0;
    h.arithmetic = cinfo->arith_code != 0;
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& comp = cinfo->comp_info[c];
        h.blocks += static_cast<std::uint64_t>(comp.width_in_blocks) * comp.height_in_blocks;
        // The buffer holds whole MCUs of 64 two-byte coefficients per block.
        h.coefficientBytes += roundUp(comp.width_in_blocks, comp.h_samp_factor) *
                              roundUp(comp.height_in_blocks, comp.v_samp_factor) * 64 *
                              sizeof(JCOEF);
    }
    if (!h.buffered) h.coefficientBytes = 0;
    return h;
}

// (a * b) / 255, rounded.
std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// CMYK to opaque RGB. Files with an Adobe marker (Photoshop's, every YCCK file) store the
// inks inverted, 255 meaning no ink; others store the ink itself.
void cmykToArgb(const std::uint8_t* in, std::uint32_t* out, int width, bool inverted) {
    for (int x = 0; x < width; ++x, in += 4) {
        std::uint32_t c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        out[x] = 0xFF000000u | (mul255(c, k) << 16) | (mul255(m, k) << 8) | mul255(y, k);
    }
}

void runSteps(Decompress* d, Job* job) {
    j_decompress_ptr cinfo = &d->cinfo;
    jpeg_create_decompress(cinfo);
    d->created = true;
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(job->bytes.data()),
                 static_cast<unsigned long>(job->bytes.size()));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return;
    if (cinfo->image_width == 0 || cinfo->image_height == 0) return;
    const JpegDecoder::Header header = headerOf(cinfo);
    job->header = header;
    if (job->headerOnly) return;

    if (static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height) >
            job->maxPixels ||
        header.coefficientBytes > job->maxBufferBytes) {
        job->status = JpegDecoder::Status::TooLarge;
        return;
    }
    // Huffman codes are at least a bit long and every block begins with one: a file with fewer
    // bits than blocks is cut short, whatever its header claims.
    if (!header.arithmetic && static_cast<std::uint64_t>(job->bytes.size()) * 8 < header.blocks)
        return;

    const JpegDecoder::Scale scale =
        JpegDecoder::scaleToCover(header.width, header.height, job->coverWidth, job->coverHeight);
    cinfo->scale_num = static_cast<unsigned int>(scale.num);
    cinfo->scale_denom = static_cast<unsigned int>(scale.denom);
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : kPixelFormat;
    // The library's own limit, should a buffer be larger than the header reading above says.
    cinfo->mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(
        job->maxBufferBytes + kWorkingBytes, std::numeric_limits<long>::max()));
    d->progress.progress_monitor = onProgress;
    cinfo->progress = &d->progress;
    jpeg_start_decompress(cinfo);

    const int w = static_cast<int>(cinfo->output_width), h = static_cast<int>(cinfo->output_height);
    *job->raster = Raster(w, h);
    if (cmyk) job->cmykRow->resize(static_cast<std::size_t>(w) * 4);
    const bool inverted = cinfo->saw_Adobe_marker != 0;
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        JSAMPROW row =
            cmyk ? job->cmykRow->data() : reinterpret_cast<JSAMPROW>(job->raster->row(y));
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return;
        if (cmyk) cmykToArgb(job->cmykRow->data(), job->raster->row(y), w, inverted);
    }
    jpeg_finish_decompress(cinfo);
    job->scale = scale;
    job->status = JpegDecoder::Status::Ok;
}

void run(Decompress* d, Job* job) {
    d->cinfo.err = jpeg_std_error(&d->err.base);
    d->err.base.error_exit = onError;
    d->err.base.emit_message = onMessage;
    d->err.base.output_message = printNothing;
    if (setjmp(d->err.jump)) {
        job->status =
            d->err.tooLarge ? JpegDecoder::Status::TooLarge : JpegDecoder::Status::NotDecodable;
        return;
    }
    runSteps(d, job);
}

}  // namespace

std::optional<JpegDecoder::Header> JpegDecoder::readHeader(std::string_view bytes) {
    if (bytes.size() < 4) return std::nullopt;
    Decompress d;
    Job job;
    job.bytes = bytes;
    job.headerOnly = true;
    run(&d, &job);
    return job.header;
}

int JpegDecoder::scaled(int side, Scale scale) {
    // Rounded up, as the decoder does.
    return static_cast<int>((static_cast<long long>(side) * scale.num + scale.denom - 1) /
                            scale.denom);
}

JpegDecoder::Scale JpegDecoder::scaleToCover(int width, int height, int coverWidth,
                                             int coverHeight) {
    if (width <= 0 || height <= 0 || coverWidth <= 0 || coverHeight <= 0) return {};
    const double fit = std::min(static_cast<double>(coverWidth) / width,
                                static_cast<double>(coverHeight) / height);
    if (fit >= 1) return {};
    // The size of the fitted picture, which the scaled decode must not fall below.
    const int wantW = static_cast<int>(std::ceil(width * fit - 1e-9));
    const int wantH = static_cast<int>(std::ceil(height * fit - 1e-9));
    // The decoder's scales below 1: eighths, smallest first.
    for (const Scale s : {Scale{1, 8}, Scale{1, 4}, Scale{3, 8}, Scale{1, 2}, Scale{5, 8},
                          Scale{3, 4}, Scale{7, 8}}) {
        if (scaled(width, s) >= wantW && scaled(height, s) >= wantH) return s;
    }
    return {};
}

JpegDecoder::Decoded JpegDecoder::decode(std::string_view bytes, int coverWidth, int coverHeight,
                                         std::uint64_t maxPixels, std::uint64_t maxBufferBytes) {
    Decoded out;
    if (bytes.size() < 4) return out;
    Raster raster;
    std::vector<std::uint8_t> cmykRow;
    Job job;
    job.bytes = bytes;
    job.coverWidth = coverWidth;
    job.coverHeight = coverHeight;
    job.maxPixels = maxPixels;
    job.maxBufferBytes = maxBufferBytes;
    job.raster = &raster;
    job.cmykRow = &cmykRow;
    try {
        Decompress d;
        run(&d, &job);
        out.warnings = d.err.warnings;
    } catch (const std::bad_alloc&) {
        job.status = Status::TooLarge;
    }
    out.status = job.status;
    if (out.status != Status::Ok) return out;
    out.raster = std::move(raster);
    out.width = job.header->width;
    out.height = job.header->height;
    out.scale = job.scale;
    return out;
}

}  // namespace pf
