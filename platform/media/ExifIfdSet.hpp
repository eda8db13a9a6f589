// The IFDs of a JPEG file's EXIF block, as the EXIF reader found them: each gives the
// numeric values of its tags by their EXIF field names ("Orientation"). A tag whose value is
// 0 is not kept: it counts as absent.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace pf {

class ExifIfdSet {
public:
    // The IFDs of an EXIF block, in the order of the standard.
    enum Index { IFD_0 = 0, IFD_1, EXIF, GPS, INTEROPERABILITY, COUNT };

    class Ifd {
    public:
        // The tag's value (the first one, for a tag with several), or nothing when absent.
        std::optional<std::uint32_t> value(const std::string& tagName) const {
            auto it = _tags.find(tagName);
            if (it == _tags.end()) return std::nullopt;
            return it->second;
        }
        // A value of 0 removes the tag.
        void set(const std::string& tagName, std::uint32_t value) {
            if (value == 0) {
                _tags.erase(tagName);
            } else {
                _tags[tagName] = value;
            }
        }
        const std::map<std::string, std::uint32_t>& tags() const { return _tags; }

    private:
        std::map<std::string, std::uint32_t> _tags;
    };

    // nullptr when the block has no such IFD.
    const Ifd* ifd(Index index) const {
        const auto& slot = _ifds.at(static_cast<std::size_t>(index));
        return slot ? &*slot : nullptr;
    }
    // The 0th IFD, which describes the main picture (its orientation among others).
    const Ifd* primary() const { return ifd(IFD_0); }
    void setIfd(Index index, Ifd ifd) {
        _ifds.at(static_cast<std::size_t>(index)) = std::move(ifd);
    }

private:
    std::array<std::optional<Ifd>, COUNT> _ifds;
};

}  // namespace pf
