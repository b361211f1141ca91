// A local HTTP server whose replies a test scripts path by path (a status and a body, a
// redirect, or a reply held back until the server goes away, for timeouts), and which keeps
// every request it received (method, path, header fields, body) for the test to read.
// Thread: requests are served on the server's threads; the script and the record are locked.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/LocalHttpServer.h"

namespace ovp::test {

class ScriptedHttpServer : public LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::multimap<std::string, std::string> headers;  // names as sent
        std::string body;
        std::string header(const std::string& name) const;
    };

    // Starts listening at once; every path not scripted answers 404.
    ScriptedHttpServer();
    ~ScriptedHttpServer() override;

    void reply(const std::string& path, int status, std::string body,
               std::string contentType = "application/octet-stream");
    // A property-list dictionary in XML, with status 200.
    void replyPlist(const std::string& path, const std::string& xmlDictionaryBody);
    void redirect(const std::string& path, const std::string& location, int status = 302);
    // The reply never comes while the server runs.
    void hold(const std::string& path);

    std::vector<Request> requests() const;

private:
    struct Script {
        int status = 404;
        std::string body;
        std::string contentType;
        std::string location;
        bool held = false;
    };
    void serve(const httplib::Request& request, httplib::Response& response);

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::map<std::string, Script> scripts_;
    std::vector<Request> requests_;
};

}  // namespace ovp::test
