// CurlLibrary: the libcurl functions the HTTP session classes call, bound the first time they are
// needed: libcurl brings some thirty libraries (TLS, SSH, LDAP, Kerberos, HTTP/2 ...) that a
// command which never fetches a URL should not load (see
// platform/foundation/process/SharedLibrary.h).
//
// The function types come from libcurl's own headers, so a call through the table is
// checked as a direct call would be.
#pragma once

#include <curl/curl.h>

#include "platform/foundation/Error.h"

namespace ovp {

#define OVP_CURL_FUNCTIONS(X) \
    X(curl_easy_cleanup) X(curl_easy_getinfo) X(curl_easy_init) X(curl_easy_reset)             \
    X(curl_easy_setopt) X(curl_easy_strerror) X(curl_global_init) X(curl_multi_add_handle)     \
    X(curl_multi_cleanup) X(curl_multi_info_read) X(curl_multi_init) X(curl_multi_perform)     \
    X(curl_multi_poll) X(curl_multi_remove_handle) X(curl_multi_timeout) X(curl_multi_wakeup)  \
    X(curl_slist_append) X(curl_slist_free_all)

struct CurlLibrary {
#define OVP_CURL_SLOT(name) decltype(&::name) name;
    OVP_CURL_FUNCTIONS(OVP_CURL_SLOT)
#undef OVP_CURL_SLOT

    // The bound functions, or why libcurl could not be loaded; loads on the first call.
    static Result<const CurlLibrary*> load();
};

// The bound functions for code that has no error to report through: throws
// std::runtime_error naming the missing library (an installation without libcurl).
const CurlLibrary& curlApi();

}  // namespace ovp
