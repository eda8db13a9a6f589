/*
 * Looks up libcurl's functions by name at run time and hands out one shared table of them. The
 * first load call runs open, and the result, good or bad, stays in a static. A failure is
 * therefore not retried: later calls report the same error.
 */
#include "platform/device/CurlApi.hpp"

#include "platform/device/LazyLibrary.hpp"

namespace pf {

namespace {
struct Loaded {
    CurlApi api;
    bool ok = false;
    std::string error;
};

Loaded open() {
    Loaded l;
    // The soname of the library's ABI, as the linker would have recorded it.
    static LazyLibrary lib("libcurl.so.4");
    CurlApi& a = l.api;
    // The chain stops at the first name that does not bind, leaving the later pointers null; load
    // hands out the table only if all of them bound.
    l.ok =
        lib.bind("curl_global_init", a.global_init) && lib.bind("curl_multi_init", a.multi_init) &&
        lib.bind("curl_multi_cleanup", a.multi_cleanup) &&
        lib.bind("curl_multi_wakeup", a.multi_wakeup) &&
        lib.bind("curl_multi_perform", a.multi_perform) &&
        lib.bind("curl_multi_poll", a.multi_poll) &&
        lib.bind("curl_multi_info_read", a.multi_info_read) &&
        lib.bind("curl_multi_add_handle", a.multi_add_handle) &&
        lib.bind("curl_multi_remove_handle", a.multi_remove_handle) &&
        lib.bind("curl_easy_init", a.easy_init) && lib.bind("curl_easy_cleanup", a.easy_cleanup) &&
        lib.bind("curl_easy_setopt", a.easy_setopt) &&
        lib.bind("curl_easy_getinfo", a.easy_getinfo) &&
        lib.bind("curl_easy_strerror", a.easy_strerror) &&
        lib.bind("curl_slist_append", a.slist_append) &&
        lib.bind("curl_slist_free_all", a.slist_free_all);
    l.error = lib.error();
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
