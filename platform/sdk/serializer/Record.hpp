// A typed record that can be stored as bytes: its registered type name and its fields as
// values (numbers, texts, true/false, points, vectors, maps and nested records).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace pf {

class Record;

struct RecordPoint {
    double x = 0;
    double y = 0;
    bool operator==(const RecordPoint&) const = default;
};

// One stored value. Empty (null) by default.
struct RecordValue {
    using List = std::vector<RecordValue>;
    using Map = std::map<std::string, RecordValue>;
    using Data = std::variant<std::monostate, bool, double, std::string, RecordPoint, List, Map,
                              std::shared_ptr<const Record>>;

    RecordValue() = default;
    RecordValue(bool b) : data(b) {}
    RecordValue(double n) : data(n) {}
    RecordValue(int n) : data(static_cast<double>(n)) {}
    RecordValue(std::string s) : data(std::move(s)) {}
    RecordValue(const char* s) : data(std::string(s)) {}
    RecordValue(RecordPoint p) : data(p) {}
    RecordValue(List l) : data(std::move(l)) {}
    RecordValue(Map m) : data(std::move(m)) {}
    RecordValue(std::shared_ptr<const Record> r) : data(std::move(r)) {}

    template <class T>
    const T* get() const {
        return std::get_if<T>(&data);
    }
    // Nested records compare by type name and fields.
    bool operator==(const RecordValue& other) const;

    Data data;
};

class Record {
public:
    virtual ~Record() = default;
    // The name the record's type is registered under (RecordTypes).
    virtual std::string typeName() const = 0;
    virtual RecordValue::Map fields() const = 0;
    // Takes the fields read back from bytes; fields it does not know are ignored, missing
    // ones keep their defaults.
    virtual void setFields(const RecordValue::Map& fields) = 0;

    bool sameAs(const Record& other) const {
        return typeName() == other.typeName() && fields() == other.fields();
    }
};

inline bool RecordValue::operator==(const RecordValue& other) const {
    const auto* a = get<std::shared_ptr<const Record>>();
    const auto* b = other.get<std::shared_ptr<const Record>>();
    if (a && b) return (*a && *b) ? (*a)->sameAs(**b) : (!*a && !*b);
    return data == other.data;
}

}  // namespace pf
