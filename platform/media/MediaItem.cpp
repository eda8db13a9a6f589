/*
 * Describes a picture file by its path, and reads a file whole into memory within a size limit.
 */
#include "platform/media/MediaItem.hpp"

#include <filesystem>
#include <fstream>

namespace pf {

MediaItem MediaItem::fromPath(const std::string& path) {
    const std::filesystem::path p(path);
    MediaItem item;
    item.url = path;
    item.name = p.filename().string();
    item.type = p.extension().string();
    return item;
}

std::optional<std::string> MediaItem::readFile(const std::string& url, std::size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(url, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(url, ec);
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(url, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that shrank since it was measured gives fewer bytes and counts as unreadable.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
    // A file that grew while it was read is taken as it was when measured.
    return bytes;
}

}  // namespace pf
