// One HTTP request on libcurl (see HttpTransfer.h).
#include "platform/foundation/net/HttpTransfer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/foundation/text/Locale.h"
#include "platform/foundation/net/HttpActivity.h"
#include "platform/foundation/net/UrlError.h"
#include "platform/foundation/net/CurlLibrary.h"

namespace ovp {
namespace {

// Carries one request through a libcurl easy handle, one hop at a time. begin() creates the handle
// and startHop() sets it up from request_; while libcurl moves data, the static callbacks collect
// the reply head and body and record activity. hopFinished() then either stores an outcome or
// rewrites request_ for the redirect and calls startHop() again on the same handle. The result
// waits in outcome_ until complete() reports it and hands it to the completion. This class doesn't
// drive the transfer: its caller runs the handle, checks the deadlines and calls these methods in
// that order.
constexpr const char* kDefaultUserAgent = "ovp (libcurl)";

CURL* easy(void* handle) { return static_cast<CURL*>(handle); }

// Accepts the characters HTTP allows in a token, which keeps spaces and line breaks out of the
// request line. strchr also finds the terminating NUL of its string, so '\0' has to be ruled out
// separately.
bool isTokenCharacter(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The length test comes first so that substr compares exactly as many characters as the prefix
// has; a shorter text never matches.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && UrlRequest::sameFieldName(text.substr(0, prefix.size()), prefix);
}

// Scheme and host are compared without regard to ASCII case, and a missing one counts as empty. A
// move from http to https on one host is therefore a change of origin.
bool sameOrigin(const Url& a, const Url& b) {
    auto lower = [](std::optional<std::string> text) {
        std::string out = text.value_or("");
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    };
    return lower(a.scheme()) == lower(b.scheme()) && lower(a.host()) == lower(b.host()) && a.port() == b.port();
}

// libcurl reads a timeout of 0 as "use the default" or "no limit", so the result is at least 1:
// 0.0004 s gives 0.4 ms, which truncates to 0 and becomes 1. The negated comparison sends NaN
// there as well as zero and negative values. Very long times are capped at half of long's range
// before the cast, which would otherwise overflow.
long milliseconds(double seconds) {
    if (!(seconds > 0)) return 1;
    double ms = seconds * 1000.0;
    if (ms >= static_cast<double>(std::numeric_limits<long>::max() / 2)) return std::numeric_limits<long>::max() / 2;
    return std::max(1L, static_cast<long>(ms));
}

// The cap keeps deadline arithmetic in range: 1.0e9 s is 1.0e18 ns, while a signed 64-bit count
// ends near 9.2e18, which leaves room to add it to a time point. Zero, negative and NaN inputs
// give a zero duration, so such a timeout has passed at once.
HttpTransfer::Clock::duration secondsDuration(double seconds) {
    if (!(seconds > 0)) return HttpTransfer::Clock::duration::zero();
    double capped = std::min(seconds, 1.0e9);
    return std::chrono::duration_cast<HttpTransfer::Clock::duration>(std::chrono::duration<double>(capped));
}

// The function-local static makes concurrent first callers wait until the one initialisation has
// ended.
void initialiseCurlOnce() {
    // curl_global_init is not thread-safe in every build, so it runs once, first.
    static const bool initialised = [] { return curlApi().curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)initialised;
}

}  // namespace

// originalUrl_ is read from request_, not from the moved-from parameter; this relies on request_
// being declared before originalUrl_ in the class. A timeout set on the request itself takes
// precedence over the configuration's.
HttpTransfer::HttpTransfer(UrlRequest request, const UrlSessionConfiguration& configuration, Completion completion)
    : request_(std::move(request)), originalUrl_(request_.URL().absoluteString()), configuration_(configuration),
      completion_(std::move(completion)) {
    idleTimeout_ = request_.hasTimeoutInterval() ? request_.timeoutInterval()
                                                 : configuration_.timeoutIntervalForRequest();
}

// The easy handle goes first because its options still point at the header list. libcurl requires
// the handle to have been removed from any multi handle before this.
HttpTransfer::~HttpTransfer() {
    if (handle_) curlApi().curl_easy_cleanup(easy(handle_));
    if (headerList_) curlApi().curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

std::string HttpTransfer::describeUrl() const {
    std::string text = request_.URL().absoluteString();
    if (redirects_ > 0) text += " (redirected from " + originalUrl_ + ")";
    return text;
}

Error HttpTransfer::makeError(int64_t code, const std::string& what) const {
    return Error(kURLErrorDomain, code, what + ": " + describeUrl());
}

std::optional<Error> HttpTransfer::begin() {
    // curlApi() throws when the library is missing, so load() is tried first to turn that case
    // into an ordinary error.
    if (auto library = CurlLibrary::load(); !library)
        return makeError(NSURLErrorUnknown, "Could not start the request (" + library.error().description + ")");
    initialiseCurlOnce();
    // Set once per request and not per hop, so the resource timeout covers the whole redirect
    // chain.
    started_ = Clock::now();
    handle_ = curlApi().curl_easy_init();
    if (!handle_) return makeError(NSURLErrorUnknown, "Could not start the request");
    return startHop();
}

// Prepares the handle for whatever request_ now holds, on the first hop and after each redirect.
// Nothing is sent here; the caller still has to run the handle. An error return leaves outcome_
// alone: hopFinished() stores it for a redirect, and begin() returns it to its caller.
std::optional<Error> HttpTransfer::startHop() {
    const Url& url = request_.URL();
    if (!url.isWebURL()) return makeError(NSURLErrorUnsupportedURL, "Unsupported URL");
    const std::string& method = request_.HTTPMethod();
    if (method.size() > 64 || !std::all_of(method.begin(), method.end(), isTokenCharacter)) {
        return makeError(NSURLErrorBadURL, "Invalid HTTP method \"" + method + "\" for");
    }

    CURL* curl = easy(handle_);
    // The reset drops every option of the previous hop, including its pointer to the old header
    // list, so the list can be freed next. Open connections stay with the handle. All options must
    // be set again below.
    curlApi().curl_easy_reset(curl);
    if (headerList_) {
        curlApi().curl_slist_free_all(static_cast<curl_slist*>(headerList_));
        headerList_ = nullptr;
    }
    replyHeaders_.clear();
    replyBody_.clear();
    errorText_[0] = '\0';
    // libcurl counts each hop's bytes from zero, so the last seen counts start over too, and
    // noteActivity() gives the new hop a full idle period.
    lastDownloaded_ = 0;
    lastUploaded_ = 0;
    noteActivity();

    // The request's own fields win over the configuration's; both over the defaults.
    UrlRequest::HeaderFields fields;
    // Looks at the fields gathered so far, so the order of the steps below is the order of
    // precedence: whichever source adds a name first keeps it.
    auto has = [&](std::string_view name) {
        return std::any_of(fields.begin(), fields.end(),
                           [&](const auto& entry) { return UrlRequest::sameFieldName(entry.first, name); });
    };
    for (const auto& entry : request_.allHTTPHeaderFields()) fields.push_back(entry);
    for (const auto& [name, value] : configuration_.HTTPAdditionalHeaders()) {
        std::string text = value.stringValue();
        // A line break in a value or name would start another header line, and a colon would end
        // the name early. Such configuration entries are left out without an error.
        bool safe = std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }) &&
                    std::none_of(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n' || c == ':'; });
        if (safe && !name.empty() && !has(name)) fields.emplace_back(name, text);
    }
    if (!has("Accept")) fields.emplace_back("Accept", "*/*");
    if (!has("Accept-Language")) fields.emplace_back("Accept-Language", Locale::currentLocale().languageTag());
    if (!has("User-Agent")) fields.emplace_back("User-Agent", kDefaultUserAgent);

    curl_slist* list = nullptr;
    for (const auto& [name, value] : fields) {
        // In libcurl's list syntax "Name;" sends the field with an empty value, whereas "Name:"
        // with nothing after it would remove the field. The append copies the string, so line may
        // go out of scope.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curlApi().curl_slist_append(list, line.c_str());
    }
    // No "Expect: 100-continue" round trip before a body.
    if (!has("Expect")) list = curlApi().curl_slist_append(list, "Expect:");
    headerList_ = list;

    curlApi().curl_easy_setopt(curl, CURLOPT_URL, url.absoluteString().c_str());
    curlApi().curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curlApi().curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects come back as finished replies so that hopFinished() can count them, report them
    // and alter the request between hops.
    curlApi().curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Stops libcurl from using signals for its timeouts, which does not work well in a process
    // with several threads.
    curlApi().curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curlApi().curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curlApi().curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curlApi().curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curlApi().curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    // libcurl keeps this pointer and those to `this` below, so the object must stay at its address
    // while the handle is in use.
    curlApi().curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText_);
    curlApi().curl_easy_setopt(curl, CURLOPT_PRIVATE, this);
    curlApi().curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    curlApi().curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curlApi().curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    curlApi().curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curlApi().curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
    curlApi().curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // Progress callbacks are off by default; without this line onProgress() would not run, and a
    // cancel during a silent connection would go unnoticed there.
    curlApi().curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curlApi().curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(idleTimeout_));
    // Only what is left of the resource timeout is given to this hop: with a limit of 60 s and 45
    // s spent on earlier hops, about 15000 ms remain. If nothing is left, milliseconds() yields 1
    // and not the 0 that would lift the limit.
    auto left = std::chrono::duration<double>(started_ + secondsDuration(configuration_.timeoutIntervalForResource()) -
                                              Clock::now());
    curlApi().curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, milliseconds(left.count()));
    // This lets libcurl refuse a reply early when the announced length is too large; onBody()
    // counts the bytes that really arrive. The limit is a size_t and may not fit the signed
    // curl_off_t, in which case the option is skipped.
    if (configuration_.maximumResponseSize() < static_cast<size_t>(std::numeric_limits<curl_off_t>::max())) {
        curlApi().curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(configuration_.maximumResponseSize()));
    }

    static const char kEmptyBody[] = "";
    // libcurl does not copy POSTFIELDS data, so request_'s body must stay unchanged until the hop
    // ends. A null pointer would make libcurl ask its read callback for the body, hence the
    // non-null stand-by for an empty one.
    const Bytes& body = request_.HTTPBody();
    const char* bodyData = body.empty() ? kEmptyBody : reinterpret_cast<const char*>(body.data());
    if (method == "GET") {
        curlApi().curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curlApi().curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        curlApi().curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curlApi().curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curlApi().curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bodyData);
    } else {
        // CUSTOMREQUEST only replaces the method's name; setting POSTFIELDS is what makes libcurl
        // send a body, so PUT or DELETE without one skips it.
        curlApi().curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (!body.empty()) {
            curlApi().curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curlApi().curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bodyData);
        }
    }
    return std::nullopt;
}

// libcurl treats any return other than the number of bytes offered as a write error, so returning
// 0 ends the hop.
size_t HttpTransfer::onBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    size_t bytes = size * count;
    if (transfer->cancelRequested_) return 0;
    // The limit itself is allowed: with a maximum of 1000 and 900 bytes held, a chunk of 100 is
    // kept and one of 200 ends the transfer. The flag tells hopFinished() why libcurl reports a
    // write error.
    if (transfer->replyBody_.size() + bytes > transfer->configuration_.maximumResponseSize()) {
        transfer->bodyTooLarge_ = true;
        return 0;
    }
    transfer->replyBody_.insert(transfer->replyBody_.end(), data, data + bytes);
    transfer->noteActivity();
    return bytes;
}

// Called once per header line, status line and closing blank line included. It returns the full
// count even for lines it ignores, since anything else would abort the hop.
size_t HttpTransfer::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    size_t bytes = size * count;
    transfer->noteActivity();
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.substr(0, 5) == "HTTP/") {
        // A new reply head (an interim 1xx one came before): only the last one counts.
        transfer->replyHeaders_.clear();
        return bytes;
    }
    // Only the first colon separates, so a value such as an address keeps its own. The blank line
    // and lines without a name are skipped.
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return bytes;
    std::string_view name = line.substr(0, colon);
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    auto& headers = transfer->replyHeaders_;
    auto found = std::find_if(headers.begin(), headers.end(),
                              [&](const auto& entry) { return UrlRequest::sameFieldName(entry.first, name); });
    if (found != headers.end()) {
        // Repeated fields are joined, as NSHTTPURLResponse shows them.
        found->second += ", ";
        found->second += value;
    } else {
        headers.emplace_back(std::string(name), std::string(value));
    }
    return bytes;
}

// libcurl calls this regularly even when no bytes move, so only a changed count is noted as
// activity; otherwise the idle timeout would never be reached. A nonzero return aborts the hop.
int HttpTransfer::onProgress(void* self, long long, long long downloaded, long long, long long uploaded) {
    auto* transfer = static_cast<HttpTransfer*>(self);
    if (transfer->cancelRequested_) return 1;
    if (downloaded != transfer->lastDownloaded_ || uploaded != transfer->lastUploaded_) {
        transfer->lastDownloaded_ = downloaded;
        transfer->lastUploaded_ = uploaded;
        transfer->noteActivity();
    }
    return 0;
}

Error HttpTransfer::errorFor(int curlCode) const {
    auto code = static_cast<CURLcode>(curlCode);
    // The error buffer holds the more specific text but may be left empty, in which case libcurl's
    // general text for the code is used.
    std::string reason = errorText_[0] ? std::string(errorText_) : std::string(curlApi().curl_easy_strerror(code));
    auto error = [&](int64_t domainCode, const char* what) {
        return Error(kURLErrorDomain, domainCode,
                     std::string(what) + ": " + describeUrl() + " (" + reason + ")");
    };
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        // Schemes are checked before curl sees them; this is a reply curl will not speak.
        return error(NSURLErrorBadServerResponse, "The server sent a reply that is not HTTP");
    case CURLE_URL_MALFORMAT:
        return error(NSURLErrorBadURL, "Bad URL");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return error(NSURLErrorCannotFindHost, "A server with the specified hostname could not be found");
    case CURLE_COULDNT_CONNECT:
        return error(NSURLErrorCannotConnectToHost, "Could not connect to the server");
    case CURLE_OPERATION_TIMEDOUT:
        return error(NSURLErrorTimedOut, "The request timed out");
    case CURLE_ABORTED_BY_CALLBACK:
        return error(NSURLErrorCancelled, "Cancelled");
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        // onBody() returns 0 both for a cancel and for an oversized body, so the code alone cannot
        // tell them apart. FILESIZE_EXCEEDED comes from libcurl's own length check, which does not
        // set bodyTooLarge_.
        if (cancelRequested_) return error(NSURLErrorCancelled, "Cancelled");
        return error(NSURLErrorDataLengthExceedsMaximum, "The reply is larger than the session takes");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return error(NSURLErrorNetworkConnectionLost, "The network connection was lost");
    case CURLE_WEIRD_SERVER_REPLY:
        return error(NSURLErrorBadServerResponse, "The server sent a reply that is not HTTP");
    case CURLE_BAD_CONTENT_ENCODING:
        return error(NSURLErrorCannotDecodeContentData, "The reply's content encoding cannot be decoded");
    case CURLE_PEER_FAILED_VERIFICATION:
        return error(NSURLErrorServerCertificateUntrusted, "The server's certificate is not trusted");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
        return error(NSURLErrorSecureConnectionFailed, "A secure connection to the server could not be made");
    default:
        return error(NSURLErrorUnknown, "The request failed");
    }
}

// Any completed HTTP exchange counts as success here: a 404 becomes a UrlReply, not an error. Only
// transport failures, refusals and unusable redirects end in an error.
bool HttpTransfer::hopFinished(int curlCode) {
    CURL* curl = easy(handle_);
    if (curlCode != CURLE_OK) {
        // The flags are checked before the libcurl code because an abort from a callback shows up
        // as a general write or callback error.
        if (cancelRequested_) {
            outcome_ = makeError(NSURLErrorCancelled, "Cancelled");
        } else if (bodyTooLarge_) {
            outcome_ = makeError(NSURLErrorDataLengthExceedsMaximum, "The reply is larger than the session takes");
        } else {
            outcome_ = errorFor(curlCode);
        }
        return false;
    }
    long status = 0;
    curlApi().curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    // libcurl resolves the Location field against the current address, so a relative one arrives
    // absolute. Without that field the pointer stays null, and the 3xx reply is delivered as the
    // final one.
    if (isRedirectStatus(status)) curlApi().curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    if (!location) {
        outcome_ = UrlReply{HttpUrlResponse(request_.URL(), status, std::move(replyHeaders_)), std::move(replyBody_)};
        return false;
    }

    // Sixteen redirects are followed; the seventeenth raises the count to 17 and fails.
    if (++redirects_ > kMaximumRedirects) {
        outcome_ = makeError(NSURLErrorHTTPTooManyRedirects, "Too many redirects");
        return false;
    }
    // The string belongs to the easy handle and does not outlast the reset in startHop(), so it is
    // parsed into a Url before then.
    auto next = Url::URLWithString(location);
    if (!next) {
        outcome_ = makeError(NSURLErrorBadURL, std::string("Bad redirect address \"") + location + "\" from");
        return false;
    }
    // Each hop is its own request to whoever watches: the POST that was answered with a
    // redirect, then the GET of the page it led to.
    HttpActivity::report({request_.HTTPMethod(), request_.URL().absoluteString(), status, {}});
    // 303 always, and 301/302 after a POST, continue as GET without the body.
    const std::string method = request_.HTTPMethod();
    // The other cases keep method and body: a 307 after a POST posts again, and a 302 after a PUT
    // stays a PUT.
    if ((status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST")) {
        request_.setHTTPMethod("GET");
        request_.setHTTPBody({});
        // The names are collected first because setValue() changes the very fields the loop is
        // walking through.
        std::vector<std::string> bodyFields;
        for (const auto& [name, value] : request_.allHTTPHeaderFields()) {
            if (startsWithIgnoringCase(name, "Content-")) bodyFields.push_back(name);
        }
        for (const auto& name : bodyFields) request_.setValue(std::nullopt, name);
    }
    // Credentials stay with the host they were meant for.
    if (!sameOrigin(request_.URL(), *next)) {
        for (const char* name : {"Authorization", "Proxy-Authorization", "Cookie"}) {
            request_.setValue(std::nullopt, name);
        }
    }
    // The address is replaced only after the report and the origin check, which both need the old
    // one. An error from startHop() therefore names the new address.
    request_.setURL(std::move(*next));
    if (auto error = startHop()) {
        outcome_ = std::move(*error);
        return false;
    }
    return true;
}

// Only stores the outcome, replacing one already set; complete() must still be called to deliver
// it.
void HttpTransfer::fail(Error error) { outcome_ = std::move(error); }

// The idle limit moves forward with each noteActivity(), while the resource limit stays fixed from
// begin(). With limits of 60 s and 100 s and the last activity at 50 s, the result is 100 s, not
// 110 s.
HttpTransfer::Clock::time_point HttpTransfer::deadline() const {
    auto idle = lastActivity_ + secondsDuration(idleTimeout_);
    auto resource = started_ + secondsDuration(configuration_.timeoutIntervalForResource());
    return std::min(idle, resource);
}

std::optional<Error> HttpTransfer::expired(Clock::time_point now) const {
    // A time exactly equal to the deadline already counts as expired.
    if (now < deadline()) return std::nullopt;
    return makeError(NSURLErrorTimedOut, "The request timed out");
}

// Reports the last hop and then runs the completion on the calling thread. Earlier redirects were
// reported in hopFinished(). If no outcome was set, a general failure is delivered, so the
// completion always gets a result.
void HttpTransfer::complete() {
    if (completed_) return;
    completed_ = true;
    Result<UrlReply> outcome = outcome_ ? std::move(*outcome_) : Result<UrlReply>(makeError(NSURLErrorUnknown,
                                                                                           "The request failed"));
    outcome_.reset();
    HttpActivity::Finished finished{request_.HTTPMethod(), request_.URL().absoluteString(), 0, {}};
    if (outcome) {
        finished.status = outcome->response.statusCode();
    } else {
        finished.error = outcome.error().description;
    }
    HttpActivity::report(finished);
    // Moved to a local so that the member is already empty while the completion runs, and whatever
    // the completion captured is released when this call returns.
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) completion(std::move(outcome));
}

}  // namespace ovp
