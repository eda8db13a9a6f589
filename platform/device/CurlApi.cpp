#include "platform/device/CurlApi.hpp"

#include <dlfcn.h>

namespace pf {

namespace {
struct Loaded {
    CurlApi api;
    bool ok = false;
    std::string error;
};

template <typename F>
bool bind(void* lib, const char* name, F& slot, std::string& error) {
    void* sym = dlsym(lib, name);
    if (!sym) {
        error = std::string("libcurl lacks ") + name;
        return false;
    }
    slot = reinterpret_cast<F>(sym);
    return true;
}

Loaded open() {
    Loaded l;
    // The soname of the library's ABI, as the linker would have recorded it.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        l.error = why ? why : "libcurl.so.4 cannot be opened";
        return l;
    }
    CurlApi& a = l.api;
    std::string& e = l.error;
    l.ok = bind(lib, "curl_global_init", a.global_init, e) &&
           bind(lib, "curl_multi_init", a.multi_init, e) &&
           bind(lib, "curl_multi_cleanup", a.multi_cleanup, e) &&
           bind(lib, "curl_multi_wakeup", a.multi_wakeup, e) &&
           bind(lib, "curl_multi_perform", a.multi_perform, e) &&
           bind(lib, "curl_multi_poll", a.multi_poll, e) &&
           bind(lib, "curl_multi_info_read", a.multi_info_read, e) &&
           bind(lib, "curl_multi_add_handle", a.multi_add_handle, e) &&
           bind(lib, "curl_multi_remove_handle", a.multi_remove_handle, e) &&
           bind(lib, "curl_easy_init", a.easy_init, e) &&
           bind(lib, "curl_easy_cleanup", a.easy_cleanup, e) &&
           bind(lib, "curl_easy_setopt", a.easy_setopt, e) &&
           bind(lib, "curl_easy_getinfo", a.easy_getinfo, e) &&
           bind(lib, "curl_easy_strerror", a.easy_strerror, e) &&
           bind(lib, "curl_slist_append", a.slist_append, e) &&
           bind(lib, "curl_slist_free_all", a.slist_free_all, e);
    // Kept open for the rest of the process: its handles may live until exit.
    return l;
}
}  // namespace

const CurlApi* CurlApi::load(std::string* error) {
    static const Loaded loaded = open();
    if (!loaded.ok) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace pf
