/*
 * Turns a record into bytes and back through two mirrored halves: Writer appends to one string,
 * Reader moves a cursor over the input. Both recurse from a value into its items, pairs or nested
 * records, passing the depth along to keep within the same limit. They have to agree byte for
 * byte, so a change to one needs its match in the other. Failures differ by side: write lets an
 * exception reach the caller, while read turns a ReadError into a log line and nullptr.
 */
#include "platform/sdk/serializer/RecordSerializer.hpp"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/device/Log.hpp"
#include "platform/sdk/serializer/RecordTypes.hpp"

namespace pf {
namespace {

constexpr char MAGIC[4] = {'Q', 'R', 'E', 'C'};

// These numbers are in the stored bytes: renumbering one would make records already written read
// as something else or fail.
enum Kind : std::uint8_t {
    NULL_VALUE = 0x00,
    FALSE_VALUE = 0x01,
    TRUE_VALUE = 0x02,
    NUMBER = 0x03,
    TEXT = 0x04,
    POINT = 0x05,
    VECTOR = 0x06,
    MAP = 0x07,
    RECORD = 0x08,
};

class Writer {
public:
    std::string out;

    void u8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
    void u32(std::uint32_t v) {
        // Shifting puts the low byte first on any host: 258 goes out as 02 01 00 00.
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void number(double d) {
        // memcpy rather than std::bit_cast, which the web build's C++ library lacks.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void text(const std::string& s) {
        u32(static_cast<std::uint32_t>(s.size()));
        out += s;
    }
    void pairs(const RecordValue::Map& m, int depth) {
        u32(static_cast<std::uint32_t>(m.size()));
        for (const auto& [key, v] : m) {  // std::map keeps byte order
            text(key);
            // Only this and the vector's loop add a level; a record passes its depth through
            // unchanged, so the outermost record is at 0 and its fields' values are at 1.
            value(v, depth + 1);
        }
    }
    void record(const Record& r, int depth) {
        u8(RECORD);
        text(r.typeName());
        pairs(r.fields(), depth);
    }
    void value(const RecordValue& v, int depth) {
        // Depth 64 is still written and 65 throws, which also stops the recursion on a record that
        // contains itself.
        if (depth > RecordSerializer::MAX_DEPTH)
            throw std::logic_error("RecordSerializer: values nest too deep");
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    u8(NULL_VALUE);
                } else if constexpr (std::is_same_v<T, bool>) {
                    u8(x ? TRUE_VALUE : FALSE_VALUE);
                } else if constexpr (std::is_same_v<T, double>) {
                    u8(NUMBER);
                    number(x);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    u8(TEXT);
                    text(x);
                } else if constexpr (std::is_same_v<T, RecordPoint>) {
                    u8(POINT);
                    number(x.x);
                    number(x.y);
                } else if constexpr (std::is_same_v<T, RecordValue::List>) {
                    u8(VECTOR);
                    u32(static_cast<std::uint32_t>(x.size()));
                    for (const auto& item : x) value(item, depth + 1);
                } else if constexpr (std::is_same_v<T, RecordValue::Map>) {
                    u8(MAP);
                    pairs(x, depth);
                } else {
                    // A null record pointer is written as null, so it reads back as an empty value
                    // and not as an empty pointer.
                    if (x) {
                        record(*x, depth);
                    } else {
                        u8(NULL_VALUE);
                    }
                }
            },
            v.data);
    }
};

// A type of its own, so that read catches only bad input; anything else thrown by a factory or by
// setFields goes on to the caller.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    explicit Reader(const std::string& bytes)
        : _p(bytes.data()), _end(bytes.data() + bytes.size()) {}

    bool atEnd() const { return _p == _end; }
    std::size_t left() const { return static_cast<std::size_t>(_end - _p); }

    void need(std::size_t n) const {
        if (left() < n) throw ReadError("the bytes end early");
    }
    std::uint8_t u8() {
        need(1);
        return static_cast<std::uint8_t>(*_p++);
    }
    std::uint32_t u32() {
        need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(*_p++)) << (8 * i);
        return v;
    }
    double number() {
        need(8);
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(*_p++)) << (8 * i);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    std::string text() {
        const std::uint32_t n = u32();
        // Checked before the string is built, so a false length of 4000000000 fails here instead
        // of asking for that much memory.
        need(n);
        std::string s(_p, n);
        _p += n;
        return s;
    }
    // Each element takes at least one byte, so a count larger than what is left is a lie.
    std::uint32_t count() {
        const std::uint32_t n = u32();
        if (n > left()) throw ReadError("a count runs past the end");
        return n;
    }
    RecordValue::Map pairs(int depth) {
        const std::uint32_t n = count();
        RecordValue::Map m;
        for (std::uint32_t i = 0; i < n; ++i) {
            std::string key = text();
            RecordValue v = value(depth + 1);
            // Repeats are refused but the order is not checked: keys b, a read as well as a, b.
            if (!m.emplace(std::move(key), std::move(v)).second)
                throw ReadError("a key is repeated");
        }
        return m;
    }
    // Starts after the kind byte, which read or value has already taken. The fields are read in
    // full, nested records included, before setFields sees them, so a failure among them leaves no
    // half-filled record.
    std::shared_ptr<Record> recordBody(int depth) {
        const std::string type = text();
        auto r = RecordTypes::create(type);
        if (!r) throw ReadError("unknown type \"" + type + "\"");
        r->setFields(pairs(depth));
        return r;
    }
    RecordValue value(int depth) {
        // A vector level costs only 5 bytes, its kind and count, so without this limit a short
        // input could recurse until the stack ran out.
        if (depth > RecordSerializer::MAX_DEPTH) throw ReadError("values nest too deep");
        switch (u8()) {
            case NULL_VALUE:
                return {};
            case FALSE_VALUE:
                return RecordValue(false);
            case TRUE_VALUE:
                return RecordValue(true);
            case NUMBER:
                return RecordValue(number());
            case TEXT:
                return RecordValue(text());
            case POINT: {
                const double x = number();
                return RecordValue(RecordPoint{x, number()});
            }
            case VECTOR: {
                const std::uint32_t n = count();
                RecordValue::List list;
                // count has capped n at the bytes left, so with 10 bytes remaining this reserves
                // room for 10 items at most.
                list.reserve(n);
                for (std::uint32_t i = 0; i < n; ++i) list.push_back(value(depth + 1));
                return RecordValue(std::move(list));
            }
            case MAP:
                return RecordValue(pairs(depth));
            case RECORD:
                return RecordValue(std::shared_ptr<const Record>(recordBody(depth)));
            default:
                throw ReadError("unknown value kind");
        }
    }

private:
    const char* _p;
    const char* _end;
};

}  // namespace

std::string RecordSerializer::write(const Record& record) {
    Writer w;
    w.out.append(MAGIC, sizeof MAGIC);
    w.u8(FORMAT_VERSION);
    w.record(record, 0);
    return w.out;
}

std::shared_ptr<Record> RecordSerializer::read(const std::string& bytes) {
    try {
        // The size test comes first so that memcmp has four bytes to look at; the + 1 makes sure
        // of the version byte.
        if (bytes.size() < sizeof MAGIC + 1 || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0)
            throw ReadError("not a stored record");
        Reader r(bytes);
        for (std::size_t i = 0; i < sizeof MAGIC; ++i) r.u8();
        const std::uint8_t version = r.u8();
        if (version != FORMAT_VERSION)
            throw ReadError("format version " + std::to_string(version) + ", this build reads " +
                            std::to_string(FORMAT_VERSION));
        if (r.u8() != RECORD) throw ReadError("the stored value is not a record");
        auto record = r.recordBody(0);
        if (!r.atEnd()) throw ReadError("bytes left over after the record");
        return record;
    } catch (const ReadError& e) {
        log(std::string("RecordSerializer: cannot read a stored record: ") + e.what());
        return nullptr;
    }
}

}  // namespace pf
