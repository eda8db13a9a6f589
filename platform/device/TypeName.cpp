/*
 * Reads the simplest type names of the Itanium C++ ABI in one pass: `at` moves over the input
 * while `out` collects the parts. Whatever does not fit to the last character gives the input back
 * unchanged.
 */
#include "platform/device/TypeName.hpp"

#include <cctype>
#include <cstring>

namespace pf {
namespace {

// One name of the compiler's form "<length><name>" at `at`, appended to `out`; false if there
// is none.
bool sourceName(const char* s, std::size_t size, std::size_t& at, std::string& out) {
    std::size_t length = 0;
    const std::size_t start = at;
    // Stopping once `length` exceeds `size` keeps a long run of digits from overflowing it.
    while (at < size && std::isdigit(static_cast<unsigned char>(s[at])) && length <= size)
        length = length * 10 + static_cast<std::size_t>(s[at++] - '0');
    if (at == start || length == 0 || length > size - at) return false;
    const std::string name(s + at, length);
    at += length;
    if (!out.empty()) out += "::";
    out += name == "_GLOBAL__N_1" ? "(anonymous namespace)" : name;
    return true;
}

}  // namespace

// "N2pf9TextFieldE" is read as 2 "pf", 9 "TextField", then the closing E, giving "pf::TextField";
// null gives an empty string.
std::string readableTypeName(const char* mangled) {
    if (!mangled) return {};
    const std::size_t size = std::strlen(mangled);
    std::string out;
    std::size_t at = 0;
    const bool nested = size > 0 && mangled[0] == 'N';
    if (nested) ++at;
    if (size - at >= 2 && mangled[at] == 'S' && mangled[at + 1] == 't') {
        out = "std";
        at += 2;
    }
    bool any = false;
    while (at < size && std::isdigit(static_cast<unsigned char>(mangled[at]))) {
        if (!sourceName(mangled, size, at, out)) return mangled;
        any = true;
        // Without the N only a single name may follow.
        if (!nested) break;
    }
    if (nested) {
        if (at + 1 != size || mangled[at] != 'E') return mangled;
    } else if (at != size) {
        return mangled;
    }
    return any ? out : std::string(mangled);
}

}  // namespace pf
