// What every test of a preview session starts from: the Settings framework tests' fresh start
// (toolkit, manual run loop, temporary device root, English), then a session opened on a
// bundle, either written from its files into a temporary folder or a folder as it is. The
// session goes before the toolkit it was drawn in.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/platform/prefs/PrefsTestEnvironment.h"
#include "tests/support/TestSupport.h"
#include "tools/ovp/preview/PreviewSession.h"

namespace ovp::test {

class PreviewSessionFixture : public PrefsTest {
protected:
    // A file of a bundle: its path inside the bundle folder and its text.
    using BundleFile = std::pair<std::string, std::string>;

    void TearDown() override;

    // Writes `files` into a folder NAME.bundle and opens a session on it.
    void openBundle(const std::string& name, const std::vector<BundleFile>& files,
                    const preview::PreviewSession::Options& options = {});
    // Opens a session on a bundle folder as it is.
    void openFolder(const std::filesystem::path& folder, const preview::PreviewSession::Options& options = {});
    // A new session on the same bundle folder, in place of the open one.
    void reopen(const preview::PreviewSession::Options& options = {});
    // The bundle folder the session shows.
    const std::filesystem::path& bundlePath() const { return bundlePath_; }

    nlohmann::json act(const nlohmann::json& event) { return session_->handleEvent(event); }
    // The row shown with the title, or null.
    static nlohmann::json rowTitled(const nlohmann::json& screen, const std::string& title);

    std::unique_ptr<preview::PreviewSession> session_;

private:
    TemporaryFolder bundles_;
    std::filesystem::path bundlePath_;
};

}  // namespace ovp::test
