/*
 * Opens a shared library on construction and resolves functions from it by name; the first failure
 * leaves its text in the error, which blocks every later lookup.
 */
#include "platform/device/LazyLibrary.hpp"

#include <dlfcn.h>

namespace pf {

LazyLibrary::LazyLibrary(const char* soname) : _soname(soname) {
    _handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!_handle) {
        const char* why = dlerror();
        _error = why ? why : _soname + " cannot be opened";
    }
}

void* LazyLibrary::lookup(const char* name) {
    if (!_handle || !_error.empty()) return nullptr;
    void* sym = dlsym(_handle, name);
    if (!sym) _error = _soname + " lacks " + name;
    return sym;
}

}  // namespace pf
