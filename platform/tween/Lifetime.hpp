// An owner token for objects that are not held by shared_ptr: tweens and delayed calls tied
// to it are dropped when it is destroyed or reset. A copy is a new, separate lifetime.
#pragma once

#include <memory>

namespace pf {

class Lifetime {
public:
    Lifetime() : _token(std::make_shared<char>()) {}
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    ~Lifetime() = default;

    // The owner to give the juggler, and the key that removeByOwner takes.
    std::weak_ptr<const void> owner() const { return _token; }
    const void* key() const { return _token.get(); }
    // Ends everything tied to the current lifetime and starts a new one.
    void reset() { _token = std::make_shared<char>(); }

private:
    std::shared_ptr<const char> _token;
};

}  // namespace pf
