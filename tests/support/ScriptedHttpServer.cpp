/*
 * Answers GET and POST requests through one catch-all handler, which records the request and then
 * looks its path up in a map of scripts. The test's thread fills that map and reads the record
 * while server threads use both, so one mutex guards them. A held reply waits on a condition
 * variable that the destructor signals before it stops the server.
 */
#include "tests/support/ScriptedHttpServer.h"

#include <cctype>
#include <chrono>

namespace ovp::test {

// Field names match without regard to case ("content-type" finds "Content-Type"). The first match
// wins; an absent field gives the same empty string as an empty value.
std::string ScriptedHttpServer::Request::header(const std::string& name) const {
    for (const auto& [field, value] : headers) {
        if (field.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size(); ++i) {
            same = same && std::tolower(static_cast<unsigned char>(field[i])) ==
                               std::tolower(static_cast<unsigned char>(name[i]));
        }
        if (same) return value;
    }
    return "";
}

ScriptedHttpServer::ScriptedHttpServer() {
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { serve(request, response); };
    server().Get(".*", handler);
    server().Post(".*", handler);
    start();
}

// Held handlers must be woken before stop() joins the listening thread, or it could wait out their
// 60 seconds. The base destructor would be too late: mutex_ and released_ are gone by then.
ScriptedHttpServer::~ScriptedHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    stop();
}

void ScriptedHttpServer::reply(const std::string& path, int status, std::string body, std::string contentType) {
    std::lock_guard lock(mutex_);
    scripts_[path] = Script{status, std::move(body), std::move(contentType), "", false};
}

void ScriptedHttpServer::replyPlist(const std::string& path, const std::string& xmlDictionaryBody) {
    reply(path, 200,
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + xmlDictionaryBody +
              "</dict></plist>\n",
          "application/xml");
}

void ScriptedHttpServer::redirect(const std::string& path, const std::string& location, int status) {
    std::lock_guard lock(mutex_);
    scripts_[path] = Script{status, "", "", location, false};
}

void ScriptedHttpServer::hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    scripts_[path] = Script{200, "late", "text/plain", "", true};
}

std::vector<ScriptedHttpServer::Request> ScriptedHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void ScriptedHttpServer::serve(const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    Request record{request.method, request.path, {}, request.body};
    for (const auto& [name, value] : request.headers) record.headers.emplace(name, value);
    requests_.push_back(std::move(record));
    auto found = scripts_.find(request.path);
    // A copy, because it is read after the lock is released, when the test may script the path
    // anew.
    const Script script = found == scripts_.end() ? Script{} : found->second;
    if (script.held) released_.wait_for(lock, std::chrono::seconds(60), [this] { return stopping_; });
    lock.unlock();
    if (!script.location.empty()) {
        response.set_redirect(script.location, script.status);
        return;
    }
    response.status = script.status;
    if (!script.body.empty()) response.set_content(script.body, script.contentType);
}

}  // namespace ovp::test
