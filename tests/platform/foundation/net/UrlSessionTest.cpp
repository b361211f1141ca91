// The HTTP session against a small server on 127.0.0.1 that the test starts itself:
// status codes, header fields, POST bodies, redirects, transport errors, cancellation,
// the delegate queue, and dictionaryWithContentsOfURL.
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/net/DictionaryWithContentsOfUrl.h"
#include "platform/foundation/net/HttpActivity.h"
#include "platform/foundation/text/PercentEncoding.h"
#include "platform/foundation/net/UrlError.h"
#include "platform/foundation/net/UrlSession.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using namespace std::chrono_literals;

// A guard against a hang, not a measure of speed.
constexpr auto kGuard = 60s;

// Sends requests through UrlSession to a LocalServer whose routes echo, redirect, delay or serve
// fixed content, so a test can see what the server received. Most tests use `send`, which starts a
// task and blocks until its completion has filled an Outcome; those on cancellation, lifetime and
// concurrency drive their tasks directly. Server handlers run on other threads and share the
// stored paste and a release flag under one mutex. The server's destructor sets that flag before
// stopping, so a waiting handler can finish.
std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
// The view carries its length, so bodies with NUL bytes are copied whole.
Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The shared local server with the routes these tests ask for.
class LocalServer : public test::LocalHttpServer {
public:
    // Taking the server as an argument lets the certificate test pass an SSL server with the same
    // routes. The routes are added before `start`, so no request can arrive ahead of its handler.
    explicit LocalServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : LocalHttpServer(std::move(server)) {
        addRoutes();
        start();
    }
    // Handlers capture `this` and use the mutex and the paste, so the server is stopped here,
    // while those members still exist. Setting the flag under the mutex keeps a "/slow" handler
    // from missing the change between its test and its sleep; without the wake-up it could hold a
    // server thread for up to 30 seconds.
    ~LocalServer() override {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        released.notify_all();
        stop();
    }

    Url at(const std::string& path) const { return *Url::URLWithString(url(path)); }

    std::condition_variable released;

private:
    void addRoutes() {
        auto& s = server();
        // The path picks the reply: "/status/404" answers 404 with the body "status 404". The
        // pattern admits digits only, which `stoi` needs.
        s.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.status = std::stoi(request.matches[1]);
            response.set_content("status " + std::string(request.matches[1]), "text/plain");
        });
        // Sends the received fields back as "name: value" lines, so a test can search the body for
        // what was, or was not, transmitted.
        s.Get("/headers", [](const httplib::Request& request, httplib::Response& response) {
            std::string lines;
            for (const auto& [name, value] : request.headers) lines += name + ": " + value + "\n";
            response.set_header("X-Reply", "one");
            response.set_content(lines, "text/plain; charset=utf-8");
        });
        // Reports the request as the server saw it. A field that was not sent comes back as an
        // empty string.
        auto echo = [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("X-Method", request.method);
            response.set_header("X-Received-Type", request.get_header_value("Content-Type"));
            response.set_header("X-Received-Length", request.get_header_value("Content-Length"));
            response.set_content(request.body, "application/octet-stream");
        };
        s.Post("/echo", echo);
        // With GET routed too, a 307 redirect that lost its method would show as "X-Method: GET"
        // and not as a 404.
        s.Get("/echo", echo);
        s.Put("/echo", echo);
        // The parameters are read after form decoding. A body whose encoding broke the field
        // boundaries loses `expire` or `lang` and gets 400, so the error shows in the status.
        s.Post("/paste/new", [this](const httplib::Request& request, httplib::Response& response) {
            if (request.get_param_value("expire") != "15d" || request.get_param_value("lang") != "text") {
                response.status = 400;
                return;
            }
            // The POST and the GET that follows it may be handled on different server threads.
            std::lock_guard lock(mutex_);
            paste_ = request.get_param_value("text");
            response.set_redirect("/paste/abc123", 302);
        });
        // The new paste's page shows the posted text.
        s.Get("/paste/abc123", [this](const httplib::Request& request, httplib::Response& response) {
            // These two fields let a test see that the redirect turned the POST into a GET without
            // a body.
            response.set_header("X-Method", request.method);
            response.set_header("X-Had-Length", request.has_header("Content-Length") ? "yes" : "no");
            std::lock_guard lock(mutex_);
            response.set_content(paste_, "text/plain");
        });
        // Counts down by one per hop: "/redirect/3" goes through 2 and 1 to 0, which makes three
        // redirects and four requests. "/redirect/0" answers at once.
        s.Get(R"(/redirect/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            int left = std::stoi(request.matches[1]);
            if (left == 0) {
                response.set_content("landed", "text/plain");
            } else {
                response.set_redirect("/redirect/" + std::to_string(left - 1), 301);
            }
        });
        // Unlike the 302 of "/paste/new", a 307 obliges the client to repeat the same method and
        // body at the new address.
        s.Post("/keep-method", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/echo", 307);
        });
        s.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& response) {
            // Same server, other host name: credentials must not follow.
            response.set_redirect("http://localhost:" + std::to_string(port()) + "/headers", 302);
        });
        // The redirect changes the scheme, so a client that checked only the first URL would go on
        // to a local file.
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd", 302);
        });
        // Waiting gives up the mutex, so other handlers can use the paste meanwhile. The wait ends
        // when the server is destroyed, or after 30 seconds.
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            released.wait_for(lock, 30s, [this] { return released_; });
            response.set_content("late", "text/plain");
        });
        // 100000 bytes, well over the limit of 1000 that the transport failure test sets.
        s.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(100000, 'x'), "application/octet-stream");
        });
        s.Get("/settings.plist", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>Version</key><string>1.10</string><key>MessageTitle</key><string>New</string>"
                "</dict></plist>\n",
                "application/xml");
        });
        // A valid property list whose top level is an array, so parsing succeeds but there is no
        // dictionary to return.
        s.Get("/array.plist", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string>"
                                 "</array></plist>",
                                 "application/xml");
        });
        // Served with status 200, so only the content can show that this is no property list.
        s.Get("/page.html", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><body>not a property list</body></html>", "text/html");
        });
    }

    std::mutex mutex_;
    bool released_ = false;
    std::string paste_;
};

// What a completion was given, and where it ran. The optionals tell "absent" from "empty": a reply
// with an empty body has `data` holding zero bytes, a failed request has none. The two flags have
// to be taken inside the completion, because they describe the thread running it.
struct Outcome {
    std::optional<Bytes> data;
    std::optional<HttpUrlResponse> response;
    std::optional<Error> error;
    bool onDelegateQueue = false;
    bool onOtherThread = false;
};

// Sends the request on the session and waits for its completion.
Outcome send(const std::shared_ptr<UrlSession>& session, const UrlRequest& request) {
    // The completion refers to this local promise, so the function must not return before it has
    // run; `get` at the end ensures that.
    std::promise<Outcome> promise;
    auto future = promise.get_future();
    auto caller = std::this_thread::get_id();
    auto task = session->dataTaskWithRequest(
        request, [&, caller](std::optional<Bytes> data, std::optional<HttpUrlResponse> response,
                             std::optional<Error> error) {
            promise.set_value(Outcome{std::move(data), std::move(response), std::move(error),
                                      session->isDelegateQueueThread(), std::this_thread::get_id() != caller});
        });
    // A task starts out suspended, so nothing is sent before this call.
    task->resume();
    EXPECT_EQ(future.wait_for(kGuard), std::future_status::ready);
    return future.get();
}

std::shared_ptr<UrlSession> defaultSession() {
    return UrlSession::sessionWithConfiguration(UrlSessionConfiguration::defaultSessionConfiguration());
}

TEST(UrlSession, StatusCodesAreRepliesNotErrors) {
    LocalServer server;
    auto session = defaultSession();
    // `error` is kept for failures of the transport. A 404 or 500 arrives with data and a response
    // like a 200 does, so callers have to look at the status code themselves.
    for (int status : {200, 201, 202, 404, 500}) {
        auto outcome = send(session, UrlRequest(server.at("/status/" + std::to_string(status))));
        ASSERT_FALSE(outcome.error) << status << ": " << outcome.error->description;
        ASSERT_TRUE(outcome.response);
        EXPECT_EQ(outcome.response->statusCode(), status);
        ASSERT_TRUE(outcome.data);
        EXPECT_EQ(text(*outcome.data), "status " + std::to_string(status));
    }
}

TEST(UrlSession, CompletionRunsOnTheSessionsDelegateQueue) {
    LocalServer server;
    auto session = defaultSession();
    auto outcome = send(session, UrlRequest(server.at("/status/200")));
    EXPECT_TRUE(outcome.onDelegateQueue);
    EXPECT_TRUE(outcome.onOtherThread);
    // Asked from the test's own thread the answer is false, which shows that the method looks at
    // the calling thread and that the completion did not run here.
    EXPECT_FALSE(session->isDelegateQueueThread());
}

TEST(UrlSession, SendsConfigurationAndRequestHeaderFields) {
    LocalServer server;
    auto configuration = UrlSessionConfiguration::ephemeralSessionConfiguration();
    EXPECT_TRUE(configuration.isEphemeral());
    // "X-Both" is set here and, in lower case, on the request. Field names match regardless of
    // case and the request's value wins, so the configuration's value must not be sent at all.
    configuration.setHTTPAdditionalHeaders(
        Dictionary{{"User-Agent", "Mozilla/5.0 (X11; Linux x86_64)"}, {"X-Both", "from configuration"}});
    auto session = UrlSession::sessionWithConfiguration(configuration);
    UrlRequest request(server.at("/headers"));
    request.setValue("from request", "x-both");
    request.setValue("bad\r\nInjected: yes", "X-Bad");  // refused: it would start a field of its own
    auto outcome = send(session, request);
    ASSERT_FALSE(outcome.error);
    std::string lines = text(*outcome.data);
    EXPECT_NE(lines.find("User-Agent: Mozilla/5.0 (X11; Linux x86_64)\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("from request"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("from configuration"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("Injected"), std::string::npos) << lines;
    // The server sent "X-Reply", so the lookup has to ignore case. The MIME type comes without the
    // "; charset=utf-8" that the server added.
    EXPECT_EQ(outcome.response->valueForHTTPHeaderField("x-reply"), "one");
    EXPECT_EQ(outcome.response->MIMEType(), "text/plain");
}

TEST(UrlSession, PostsBodiesWithTheirFields) {
    LocalServer server;
    auto session = defaultSession();
    struct Case {
        const char* method;
        std::string body;
    };
    // The empty POST must still count as a request with a reply, not an error. The PUT body starts
    // with a NUL, so its length is given; taken as a C string it would be empty.
    const Case cases[] = {{"POST", "text=a%26b&expire=15d"}, {"POST", ""}, {"PUT", std::string("\0\xff\x01", 3)}};
    for (const auto& c : cases) {
        UrlRequest request(server.at("/echo"));
        request.setHTTPMethod(c.method);
        request.setValue("application/x-www-form-urlencoded", "Content-Type");
        request.setValue(std::to_string(c.body.size()), "Content-Length");
        request.setHTTPBody(bytes(c.body));
        auto outcome = send(session, request);
        ASSERT_FALSE(outcome.error) << c.method << ": " << outcome.error->description;
        EXPECT_EQ(outcome.response->valueForHTTPHeaderField("X-Method"), c.method);
        EXPECT_EQ(outcome.response->valueForHTTPHeaderField("X-Received-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(text(*outcome.data), c.body) << c.method;
    }
}

TEST(UrlSession, FormEncodedTextArrivesUnchanged) {
    LocalServer server;
    auto session = defaultSession();
    // The text contains the characters that form encoding gives a meaning. Left as it is, "&"
    // would end the value after "a " and "+" would arrive as a space; the newline, "%", "#" and
    // the non-ASCII letter need escaping as well.
    const std::string list = "a & b = c + d % e\n#f ü";
    std::string body = "text=" + PercentEncoding::formUrlEncoded(list) + "&expire=15d&lang=text";
    UrlRequest request(server.at("/paste/new"));
    request.setHTTPMethod("POST");
    request.setValue("application/x-www-form-urlencoded", "Content-Type");
    // The length is that of the encoded body, not of the text: "ü" is two bytes in UTF-8 and
    // becomes the six characters "%C3%BC".
    request.setValue(std::to_string(body.size()), "Content-Length");
    request.setHTTPBody(bytes(body));
    auto outcome = send(session, request);
    ASSERT_FALSE(outcome.error) << outcome.error->description;
    EXPECT_EQ(outcome.response->statusCode(), 200);
    // The paste's page, not the endpoint, reached by a GET that carries no body fields.
    EXPECT_EQ(outcome.response->URL().absoluteString(), server.url("/paste/abc123"));
    EXPECT_EQ(outcome.response->valueForHTTPHeaderField("X-Method"), "GET");
    EXPECT_EQ(outcome.response->valueForHTTPHeaderField("X-Had-Length"), "no");
    EXPECT_EQ(text(*outcome.data), list);
}

TEST(UrlSession, EachHopIsReportedToTheActivityObserver) {
    LocalServer server;
    std::mutex mutex;
    std::vector<HttpActivity::Finished> hops;
    // The observer is shared by the whole process and may be called on another thread, hence the
    // lock around the list.
    HttpActivity::setObserver([&](const HttpActivity::Finished& finished) {
        std::lock_guard lock(mutex);
        hops.push_back(finished);
    });
    UrlRequest request(server.at("/paste/new"));
    request.setHTTPMethod("POST");
    request.setHTTPBody(bytes("text=a&expire=15d&lang=text"));
    auto outcome = send(defaultSession(), request);
    // The observer refers to locals of this test, so it is removed before they go out of scope,
    // and ahead of the assertions, which can leave the function early.
    HttpActivity::setObserver({});
    ASSERT_FALSE(outcome.error) << outcome.error->description;
    std::lock_guard lock(mutex);
    // One request by the caller gives two reports, each with its own method, URL and status: the
    // POST answered by 302, then the GET answered by 200.
    ASSERT_EQ(hops.size(), 2u);
    EXPECT_EQ(hops[0].method, "POST");
    EXPECT_EQ(hops[0].url, server.url("/paste/new"));
    EXPECT_EQ(hops[0].status, 302);
    EXPECT_EQ(hops[1].method, "GET");
    EXPECT_EQ(hops[1].url, server.url("/paste/abc123"));
    EXPECT_EQ(hops[1].status, 200);
}

TEST(UrlSession, FollowsRedirectsAndReportsTheFinalUrl) {
    LocalServer server;
    auto session = defaultSession();
    auto outcome = send(session, UrlRequest(server.at("/redirect/3")));
    ASSERT_FALSE(outcome.error) << outcome.error->description;
    EXPECT_EQ(outcome.response->statusCode(), 200);
    // The response names the last address reached, not the one asked for: 3, 2, 1, then 0.
    EXPECT_EQ(outcome.response->URL().absoluteString(), server.url("/redirect/0"));
    EXPECT_EQ(text(*outcome.data), "landed");

    // 307 keeps the method and the body.
    UrlRequest post(server.at("/keep-method"));
    post.setHTTPMethod("POST");
    post.setHTTPBody(bytes("kept"));
    auto kept = send(session, post);
    ASSERT_FALSE(kept.error);
    EXPECT_EQ(kept.response->valueForHTTPHeaderField("X-Method"), "POST");
    EXPECT_EQ(text(*kept.data), "kept");

    // Credentials do not follow a redirect to another host.
    UrlRequest secret(server.at("/elsewhere"));
    secret.setValue("Bearer secret", "Authorization");
    auto moved = send(session, secret);
    ASSERT_FALSE(moved.error);
    // The reply comes from "/headers", which lists the fields it received, so a forwarded
    // Authorization value would appear in this text.
    EXPECT_EQ(text(*moved.data).find("secret"), std::string::npos);
}

TEST(UrlSession, TransportFailuresAreUrlErrors) {
    LocalServer server;
    // A port nothing listens on: bound once to find it, then closed.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing leaves the port at 0, which asks `bind` for any free port; `getsockname` then tells
    // which one was chosen.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    int closedPort = ntohs(address.sin_port);
    ::close(probe);

    auto configuration = UrlSessionConfiguration::defaultSessionConfiguration();
    // Low enough for "/big" to exceed it.
    configuration.setMaximumResponseSize(1000);
    auto session = UrlSession::sessionWithConfiguration(configuration);
    // Only "/slow" gets a short timeout. The others have 60 seconds, so that a timeout does not
    // take the place of the expected code.
    struct Case {
        std::string url;
        double timeout;
        int64_t code;
    };
    // "/redirect/17" needs 17 hops, more than the session follows. The "https" case speaks TLS to
    // a plain HTTP server, so the handshake fails. "/to-file" shows that the scheme is checked
    // again after a redirect, and the last entry has no scheme at all.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", 60, NSURLErrorCannotConnectToHost},
        {server.url("/slow"), 0.2, NSURLErrorTimedOut},
        {server.url("/big"), 60, NSURLErrorDataLengthExceedsMaximum},
        {server.url("/redirect/17"), 60, NSURLErrorHTTPTooManyRedirects},
        {server.url("/status/200", "https"), 60, NSURLErrorSecureConnectionFailed},
        {server.url("/to-file"), 60, NSURLErrorUnsupportedURL},
        {"ftp://127.0.0.1/file", 60, NSURLErrorUnsupportedURL},
        {"file:///etc/passwd", 60, NSURLErrorUnsupportedURL},
        {"fonts/relative.ttf", 60, NSURLErrorUnsupportedURL},
    };
    for (const auto& c : cases) {
        UrlRequest request(*Url::URLWithString(c.url));
        request.setTimeoutInterval(c.timeout);
        auto outcome = send(session, request);
        ASSERT_TRUE(outcome.error) << c.url;
        EXPECT_EQ(outcome.error->domain, kURLErrorDomain);
        EXPECT_EQ(outcome.error->code, c.code) << c.url << ": " << outcome.error->description;
        EXPECT_NE(outcome.error->description.find(c.url.substr(0, 12)), std::string::npos)
            << outcome.error->description;
        // A failed task hands over neither data nor response, even for "/big", where the server
        // did answer with a status and a body.
        EXPECT_FALSE(outcome.data);
        EXPECT_FALSE(outcome.response);
    }
}

TEST(UrlSession, CancelEndsRunningAndSuspendedTasks) {
    LocalServer server;
    auto session = defaultSession();
    // The first round cancels a task that has been started, the second one that was never resumed.
    // Both must still call their completion, with the cancelled error.
    for (bool started : {true, false}) {
        // Made afresh in each round, because a promise can be set only once; a second call of the
        // same completion would throw.
        std::promise<std::optional<Error>> promise;
        auto task = session->dataTaskWithRequest(
            UrlRequest(server.at("/slow")),
            [&](std::optional<Bytes>, std::optional<HttpUrlResponse>, std::optional<Error> error) {
                promise.set_value(error);
            });
        EXPECT_EQ(task->state(), UrlSessionDataTask::State::Suspended);
        if (started) task->resume();
        task->cancel();
        // The promise keeps its value, so nothing is lost if the completion has already run by
        // now.
        auto future = promise.get_future();
        ASSERT_EQ(future.wait_for(kGuard), std::future_status::ready);
        auto error = future.get();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, NSURLErrorCancelled);
        EXPECT_EQ(task->state(), UrlSessionDataTask::State::Completed);
        task->resume();  // a completed task stays completed
        EXPECT_EQ(task->state(), UrlSessionDataTask::State::Completed);
    }
}

TEST(UrlSession, TasksKeepTheirSessionAlive) {
    LocalServer server;
    std::promise<int64_t> promise;
    {
        // Both the session handle and the task handle are gone when this block ends, so the
        // running task alone has to keep the session alive until its completion.
        auto session = UrlSession::sessionWithConfiguration(UrlSessionConfiguration::ephemeralSessionConfiguration());
        session
            ->dataTaskWithURL(server.at("/status/201"),
                              [&](std::optional<Bytes>, std::optional<HttpUrlResponse> response,
                                  std::optional<Error>) { promise.set_value(response ? response->statusCode() : 0); })
            ->resume();
    }
    auto future = promise.get_future();
    ASSERT_EQ(future.wait_for(kGuard), std::future_status::ready);
    // A missing response is passed on as 0, so a failed request cannot be taken for the expected
    // 201.
    EXPECT_EQ(future.get(), 201);
}

TEST(UrlSession, ManyTasksAtOnceAndFromACompletion) {
    LocalServer server;
    // Not the shared session: its kept-alive connections would hold the server's threads.
    auto session = defaultSession();
    constexpr int kCount = 6;  // fewer than the test server's threads  // fewer than the test server's threads
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
    // Only replies that landed are counted, so one failed request keeps the total short and the
    // wait below runs out. It notifies after failures too, which is harmless because the waiter
    // tests the total again.
    auto count = [&](std::optional<Bytes> data, std::optional<HttpUrlResponse>, std::optional<Error>) {
        std::lock_guard lock(mutex);
        if (data && text(*data) == "landed") ++done;
        finished.notify_all();
    };
    // Each round adds two to the count: "/redirect/1" ends on the landing page, and its completion
    // asks for "/redirect/0". Six rounds give 12. The completion holds its own copy of the session
    // pointer for that second request.
    for (int i = 0; i < kCount; ++i) {
        session
            ->dataTaskWithURL(server.at("/redirect/1"),
                              [&, session](std::optional<Bytes> data, std::optional<HttpUrlResponse> response,
                                           std::optional<Error> error) {
                                  // A completion may start the next request.
                                  session->dataTaskWithURL(*Url::URLWithString(server.url("/redirect/0")), count)
                                      ->resume();
                                  count(std::move(data), std::move(response), std::move(error));
                              })
            ->resume();
    }
    // Waiting gives up the mutex so that `count` can take it, and the condition is tested first,
    // so completions that ran earlier are not missed. The callbacks refer to locals of this test,
    // which therefore have to outlast them.
    std::unique_lock lock(mutex);
    EXPECT_TRUE(finished.wait_for(lock, kGuard, [&] { return done == 2 * kCount; }));
}

TEST(UrlSession, SharedSession) {
    auto shared = UrlSession::sharedSession();
    // Repeated calls return the same object, so whatever uses the shared session uses one
    // configuration.
    EXPECT_EQ(shared, UrlSession::sharedSession());
    EXPECT_FALSE(shared->configuration().isEphemeral());
    EXPECT_TRUE(shared->configuration().HTTPAdditionalHeaders().empty());
}

TEST(UrlSession, UntrustedCertificatesAreRefused) {
    test::TemporaryFolder folder;
    // A self-signed certificate that names the server's address, so the name matches and only the
    // missing trust is left as a reason to refuse. "-nodes" leaves the key without a passphrase,
    // so the server can load it unattended.
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                          "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                          (folder / "key.pem").string() + "' -out '" + (folder / "cert.pem").string() +
                          "' >/dev/null 2>&1";
    // The test depends on the `openssl` command of the machine; where it is missing or fails, the
    // test is skipped and not failed.
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test certificate";
    LocalServer server(std::make_unique<httplib::SSLServer>((folder / "cert.pem").c_str(),
                                                            (folder / "key.pem").c_str()));
    auto outcome = send(defaultSession(), UrlRequest(*Url::URLWithString(server.url("/status/200", "https"))));
    ASSERT_TRUE(outcome.error);
    // A code of its own, different from the NSURLErrorSecureConnectionFailed that a server without
    // TLS gives.
    EXPECT_EQ(outcome.error->code, NSURLErrorServerCertificateUntrusted) << outcome.error->description;
}

TEST(DictionaryWithContentsOfUrl, FetchesAndReadsAPropertyList) {
    LocalServer server;
    // Called without a completion: the function blocks this thread and returns the dictionary or
    // an error.
    auto dictionary = dictionaryWithContentsOfURL(server.at("/settings.plist"));
    ASSERT_TRUE(dictionary) << dictionary.error().description;
    // The version stays a string; read as a number, "1.10" would become 1.1.
    EXPECT_EQ(dictionary->get("Version"), Value("1.10"));
    EXPECT_EQ(dictionary->get("MessageTitle"), Value("New"));

    // Three ways to get a reply but no dictionary: an error status with plain text, a property
    // list of another type, and a page that is no property list.
    for (const char* path : {"/status/404", "/array.plist", "/page.html"}) {
        auto failed = dictionaryWithContentsOfURL(server.at(path));
        ASSERT_FALSE(failed) << path;
        // The message holds the full URL, so the caller can tell which download failed.
        EXPECT_NE(failed.error().description.find(server.url(path)), std::string::npos)
            << failed.error().description;
    }
    EXPECT_FALSE(dictionaryWithContentsOfURL(*Url::URLWithString("file:///etc/hosts")));
}

}  // namespace
}  // namespace ovp
