// A shared library opened when it is first needed instead of being linked: what it and the
// libraries under it cost to map and relocate is then paid by the first user, not by every
// start. Its functions are looked up by name into typed pointers.
#pragma once

#include <string>

namespace pf {

class LazyLibrary {
public:
    // Opens the library by its soname; see ok() and error().
    explicit LazyLibrary(const char* soname);
    // Kept open for the rest of the process: what it handed out may live until exit.
    ~LazyLibrary() = default;
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Sets `slot` to the function `name`; false (and error() says which) when the library did
    // not open or lacks it. Once false, it stays false.
    template <typename F>
    bool bind(const char* name, F& slot) {
        void* sym = lookup(name);
        if (!sym) return false;
        slot = reinterpret_cast<F>(sym);
        return true;
    }

    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }

private:
    void* lookup(const char* name);

    std::string _soname;
    void* _handle = nullptr;
    std::string _error;
};

}  // namespace pf
