/*
 * Keeps one random identifier per installation in a small text file. Loading reads and checks that
 * file, and falls back to generating and writing a new id. parse and isValid accept just the form
 * that generate produces, so whatever is written can be read back on the next run.
 */
#include "platform/sdk/analytics/AnalyticsClientId.hpp"

#include <array>
#include <cstdint>
#include <random>

#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"

namespace pf {

std::string AnalyticsClientId::loadOrCreate() {
    Files::removeStaleTemporaries(FILE_NAME);
    if (auto kept = Files::readDataFile(FILE_NAME)) {
        if (auto id = parse(*kept)) return *id;
        log("Analytics: the client id file is corrupt; a new id replaces it");
    } else if (Files::dataFileExists(FILE_NAME)) {
        log("Analytics: the client id file is unreadable; a new id replaces it");
    }
    std::string id = generate();
    // A failed write is logged only if the data folder is writable; in a read-only folder it is
    // expected and stays quiet.
    if (!Files::writeDataFileAtomic(FILE_NAME, id + "\n") && Files::dataDirWritable()) {
        log("Analytics: cannot keep the client id; it serves this run only");
    }
    return id;
}

std::optional<std::string> AnalyticsClientId::parse(const std::string& text) {
    // The id, then only blanks or line breaks.
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' '))
        --end;
    // Only the end is trimmed, so a leading blank makes the length 37 and the text is rejected.
    if (end != 36) return std::nullopt;
    std::string id = text.substr(0, end);
    if (!isValid(id)) return std::nullopt;
    return id;
}

std::string AnalyticsClientId::generate() {
    // Not the app's seeded random source: an install id must differ between installs, and
    // making it must not shift the app's own random sequence.
    std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    for (auto& b : bytes) b = static_cast<std::uint8_t>(device() & 0xFF);
    // Sets the UUID version and variant bits and keeps the other random bits: 0xAB in byte 6
    // becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += hex[bytes[i] >> 4];
        id += hex[bytes[i] & 0x0F];
    }
    return id;
}

bool AnalyticsClientId::isValid(const std::string& id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    // Position 14 is the first digit of byte 6 (12 digits and 2 hyphens precede it), and position
    // 19 that of byte 8.
    return id[14] == '4' && (id[19] == '8' || id[19] == '9' || id[19] == 'a' || id[19] == 'b');
}

}  // namespace pf
