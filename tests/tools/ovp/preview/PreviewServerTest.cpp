// The preview's HTTP server under clients that misbehave: requests that trickle in byte by byte
// are cut off at their deadline while everyone else is served, and a request with two Host or two
// Origin headers is refused.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tools/ovp/preview/PreviewServer.h"
#include "tools/ovp/preview/PreviewSession.h"

namespace ovp::test {
namespace {

using preview::PreviewServer;
using preview::PreviewSession;

// A connected TCP socket to 127.0.0.1:port, closed on destruction.
class RawConnection {
public:
    explicit RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(socket_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) {
        return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Everything the server sends until it closes the connection.
    std::string readAll() {
        std::string answer;
        char buffer[4096];
        for (ssize_t got; (got = ::recv(socket_, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, got);
        return answer;
    }
    // True once the server has closed its side (without waiting).
    bool closedByServer() {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) continue;  // an answer before the close
            return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

private:
    int socket_;
    bool connected_ = false;
};

class PreviewServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.setRequestReadTimeout(std::chrono::milliseconds(1500));
        auto port = server_.start(0);
        ASSERT_TRUE(port.ok());
        port_ = *port;
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

    TemporaryFolder bundle_;
    PreviewSession session_{bundle_.path().string()};
    PreviewServer server_{session_};
    int port_ = 0;
};

TEST_F(PreviewServerTest, TwoHostOrTwoOriginHeadersAreRefusedWith400) {
    const std::string own = host();
    struct Case {
        std::string headers;
        const char* status;
    };
    const Case cases[] = {
        {"Host: " + own + "\r\n", " 200 "},
        {"Host: " + own + "\r\nHost: " + own + "\r\n", " 400 "},
        {"Host: " + own + "\r\nHost: evil.example\r\n", " 400 "},
        {"Host: " + own + "\r\nOrigin: http://" + own + "\r\n", " 200 "},
        {"Host: " + own + "\r\nOrigin: http://" + own + "\r\nOrigin: http://" + own + "\r\n", " 400 "},
        {"Host: " + own + "\r\nOrigin: http://" + own + "\r\norigin: http://evil.example\r\n", " 400 "},
        {"Host: evil.example\r\n", " 403 "},
    };
    for (const Case& test : cases) {
        RawConnection connection(port_);
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send("GET / HTTP/1.1\r\n" + test.headers + "\r\n"));
        const std::string answer = connection.readAll();
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")).find(test.status), 8u) << test.headers << answer.substr(0, 40);
    }
}

TEST_F(PreviewServerTest, ClientsThatTrickleTheirRequestAreCutOffWhileOthersAreServed) {
    // More slow clients than the library's default worker count, each sending a byte a second,
    // which never runs into a per-read timeout.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 24; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port_));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send("GET / HTTP/1.1\r\nHost: " + host() + "\r\nX-Slow: "));
    }
    std::atomic<bool> trickling = true;
    std::thread trickler([&] {
        while (trickling) {
            for (auto& connection : slow) connection->send("a");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });

    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(5));
    const auto page = client.Get("/");
    ASSERT_TRUE(page) << "the preview did not answer while slow clients were connected";
    EXPECT_EQ(page->status, 200);

    // Every slow client is dropped once its request's time is up, though it never stopped sending.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    size_t open = slow.size();
    while (open > 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        open = 0;
        for (auto& connection : slow) open += connection->closedByServer() ? 0 : 1;
    }
    trickling = false;
    trickler.join();
    EXPECT_EQ(open, 0u) << "slow clients still held connections";
}

}  // namespace
}  // namespace ovp::test
