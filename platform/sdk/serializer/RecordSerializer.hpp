// Writes a typed record as bytes and reads it back, in a versioned format of our own that
// records the type name of every record, so that the bytes read back as the same type.
//
// Format, version 1 (all integers little-endian):
//
//   offset 0   4 bytes   magic "QREC"
//   offset 4   1 byte    format version, 1
//   offset 5   value     the stored record (a value of kind 0x08)
//   nothing may follow the record.
//
//   value := kind (1 byte) followed by:
//     0x00 null        nothing
//     0x01 false       nothing
//     0x02 true        nothing
//     0x03 number      8 bytes, an IEEE-754 double
//     0x04 text        u32 byte length, then that many bytes of UTF-8
//     0x05 point       two numbers' 8-byte payloads, x then y
//     0x06 vector      u32 count, then that many values
//     0x07 map         u32 count, then that many pairs (key as a text's payload, value)
//     0x08 record      type name as a text's payload, u32 field count, then that many
//                      pairs (field name as a text's payload, value)
//
// Keys of a map and field names of a record are written in ascending byte order, each once.
// Values nest at most 64 deep. Reading refuses, with a log line and no record: a wrong magic,
// another format version, bytes that end early, lengths or counts that run past the end, an
// unknown kind, a repeated key, a type name that is not registered (RecordTypes), and bytes
// left over after the record.
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/serializer/Record.hpp"

namespace pf {

class RecordSerializer {
public:
    static constexpr std::uint8_t FORMAT_VERSION = 1;
    static constexpr int MAX_DEPTH = 64;

    static std::string write(const Record& record);
    // The record, or nullptr (after a log line saying why) for bytes it cannot read.
    static std::shared_ptr<Record> read(const std::string& bytes);
};

}  // namespace pf
