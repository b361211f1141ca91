// The preview page's files as the program carries them: the page at "/" names its style sheet and
// script, each is served with its type, and nothing else is.
#include <gtest/gtest.h>

#include <string>

#include "tools/ovp/preview/PreviewPage.h"

namespace ovp::test {
namespace {

using preview::PreviewPage;

TEST(PreviewPage, ThePageAndItsTwoFilesAreServedWithTheirTypes) {
    auto page = PreviewPage::fileAt("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(std::string(page->contentType), "text/html; charset=utf-8");
    const std::string html(page->content);
    EXPECT_NE(html.find("<script src=\"/preview.js\">"), std::string::npos);
    EXPECT_NE(html.find("href=\"/preview.css\""), std::string::npos);

    auto script = PreviewPage::fileAt("/preview.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(std::string(script->contentType), "text/javascript; charset=utf-8");
    EXPECT_NE(std::string(script->content).find("/api/event"), std::string::npos);
    auto style = PreviewPage::fileAt("/preview.css");
    ASSERT_TRUE(style);
    EXPECT_EQ(std::string(style->contentType), "text/css; charset=utf-8");

    for (const char* other : {"", "preview.js", "/preview.html", "/../preview.js", "/api/screen", "/preview.jsx"}) {
        EXPECT_FALSE(PreviewPage::fileAt(other)) << other;
    }
}

}  // namespace
}  // namespace ovp::test
