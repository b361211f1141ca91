#include "tests/tools/ovp/preview/PreviewSessionFixture.h"

#include "platform/ui/host/UIPreviewHost.h"

namespace ovp::test {

using nlohmann::json;
using preview::PreviewSession;

void PreviewSessionFixture::TearDown() {
    session_.reset();
    UIPreviewHost::reset();
    PrefsTest::TearDown();
}

void PreviewSessionFixture::openBundle(const std::string& name, const std::vector<BundleFile>& files,
                                       const PreviewSession::Options& options) {
    const std::filesystem::path folder = bundles_ / (name + ".bundle");
    for (const auto& [path, text] : files) writeText(folder / path, text);
    openFolder(folder, options);
}

void PreviewSessionFixture::openFolder(const std::filesystem::path& folder, const PreviewSession::Options& options) {
    bundlePath_ = folder;
    reopen(options);
}

void PreviewSessionFixture::reopen(const PreviewSession::Options& options) {
    session_ = std::make_unique<PreviewSession>(bundlePath_.string(), options);
    session_->open();
}

json PreviewSessionFixture::rowTitled(const json& screen, const std::string& title) {
    for (const json& group : screen["groups"]) {
        for (const json& row : group["rows"]) {
            if (row["title"] == title) return row;
        }
    }
    return nullptr;
}

}  // namespace ovp::test
