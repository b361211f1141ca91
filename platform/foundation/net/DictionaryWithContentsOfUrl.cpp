// dictionaryWithContentsOfURL: (see DictionaryWithContentsOfUrl.h).
#include "platform/foundation/net/DictionaryWithContentsOfUrl.h"

#include "platform/foundation/net/UrlError.h"
#include "platform/foundation/net/UrlSession.h"
#include "platform/foundation/plist/PropertyList.h"

namespace ovp {

Result<Dictionary> dictionaryWithContentsOfURL(const Url& url, const UrlSessionConfiguration& configuration) {
    // Refused before any request is made, so a file address fails here without touching the
    // network.
    if (!url.isWebURL()) {
        return Error(kURLErrorDomain, NSURLErrorUnsupportedURL, "Unsupported URL: " + url.absoluteString());
    }
    auto reply = UrlSession::sendSynchronousRequest(UrlRequest(url), configuration);
    if (!reply) return reply.error();
    int64_t status = reply->response.statusCode();
    // A completed transfer counts as a success whatever its status, so a 404 page would otherwise
    // reach the parser. The error names the reply's address, which differs from url after a
    // redirect.
    if (status < 200 || status > 299) {
        return Error(kURLErrorDomain, NSURLErrorBadServerResponse,
                     "HTTP status " + std::to_string(status) + " from " + reply->response.URL().absoluteString());
    }
    auto value = PropertyList::read(reply->data);
    if (!value) {
        // Keeps the parser's domain and code, so callers can still tell its failures apart; only
        // the description gains the address.
        return Error(value.error().domain, value.error().code,
                     "Not a property list at " + url.absoluteString() + ": " + value.error().description);
    }
    if (!value->isDictionary()) {
        return Error(kCocoaErrorDomain, kPropertyListReadCorruptError,
                     "The property list at " + url.absoluteString() + " is not a dictionary");
    }
    return std::move(*value->asDictionary());
}

}  // namespace ovp
