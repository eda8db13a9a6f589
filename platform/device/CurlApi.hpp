// libcurl, opened on first need rather than linked: the library and the TLS, SSH, LDAP and
// Kerberos libraries under it take a third of a start's time to map and relocate, and the
// first request can wait for them on the HTTP worker. Only that worker calls in.
#pragma once

#include <curl/curl.h>

#include <string>

namespace pf {

class CurlApi {
public:
    // The library's entry points, or null with why in `error` when it cannot be opened. Opened
    // once per process; later calls give the same answer.
    static const CurlApi* load(std::string* error);

    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

}  // namespace pf
