// Url: parsing web, mailto and relative addresses, refusing text that is no URL, NSURL's
// readings (decoded path, last component and extension without the query) and file URLs.
#include <gtest/gtest.h>

#include "platform/foundation/net/Url.h"

namespace ovp {
namespace {

TEST(Url, ParsesTheParts) {
    // In the optional fields nullopt means the part is absent, which differs from a part that is
    // present but empty. The path is never absent, only empty.
    struct Case {
        const char* text;
        std::optional<std::string> scheme, host;
        std::optional<int> port;
        std::string path;
        std::optional<std::string> query, fragment;
    };
    // The path is decoded and loses a trailing slash, so "/a/b/" reads as "/a/b", but a lone "/"
    // stays. Even %2F becomes a plain slash, after which it can no longer be told from a
    // separator. The query keeps its escapes, as "Hi%20there" shows, and an IPv6 host loses its
    // brackets.
    const Case cases[] = {
        {"https://github.com/user.png", "https", "github.com", std::nullopt, "/user.png", std::nullopt, std::nullopt},
        {"http://u:p@host:8080/a/b/?q=1&r#top", "http", "host", 8080, "/a/b", "q=1&r", "top"},
        {"https://example.com", "https", "example.com", std::nullopt, "", std::nullopt, std::nullopt},
        {"https://example.com/", "https", "example.com", std::nullopt, "/", std::nullopt, std::nullopt},
        {"http://[::1]:9/x", "http", "::1", 9, "/x", std::nullopt, std::nullopt},
        {"mailto:dev@example.com?subject=Hi%20there", "mailto", std::nullopt, std::nullopt, "dev@example.com",
         "subject=Hi%20there", std::nullopt},
        {"cydia://package/com.a.b", "cydia", "package", std::nullopt, "/com.a.b", std::nullopt, std::nullopt},
        {"fonts/a%20b.ttf?x", std::nullopt, std::nullopt, std::nullopt, "fonts/a b.ttf", "x", std::nullopt},
        {"https://h/%E2%9C%93%2Fx", "https", "h", std::nullopt, "/\xE2\x9C\x93/x", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto url = Url::URLWithString(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme) << c.text;
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->port(), c.port) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
        EXPECT_EQ(url->query(), c.query) << c.text;
        EXPECT_EQ(url->fragment(), c.fragment) << c.text;
        // Taking the URL apart and joining it again must give the original text, including the
        // slash and the escapes that path() hides.
        EXPECT_EQ(url->components().string(), c.text);
    }
    // A colon with no digits after it is accepted and counts as no port.
    EXPECT_FALSE(Url::URLWithString("http://host:/x")->port());
    auto credentials = Url::URLWithString("ftp://me:s%40cret@h/");
    EXPECT_EQ(credentials->user(), "me");
    EXPECT_EQ(credentials->password(), "s@cret");
}

TEST(Url, RefusesTextThatIsNoUrl) {
    // Covers raw spaces and non-ASCII bytes, broken escapes, a second "#", a port above 65535 or
    // with a letter in it, and unbalanced brackets. Characters outside the allowed set are
    // refused, not escaped on the caller's behalf.
    const char* bad[] = {"",
                         "https://exa mple.com/",
                         "https://example.com/a b",
                         "https://example.com/\xC3\xA9",
                         "https://example.com/%zz",
                         "https://example.com/%4",
                         "https://example.com/#a#b",
                         "http://host:99999/",
                         "http://host:8x/",
                         "http://[::1/",
                         "http://ho[st/",
                         "https://example.com/<script>",
                         "a:b/c:d\"",
                         "1http:x y"};
    for (const char* text : bad) EXPECT_FALSE(Url::URLWithString(text)) << text;
    // A run of "a" would otherwise pass as a relative path, so only the length, one over the
    // maximum, can cause the refusal.
    EXPECT_FALSE(Url::URLWithString(std::string(UrlComponents::kMaximumLength + 1, 'a')));
}

TEST(Url, LastPathComponentAndExtensionIgnoreTheQuery) {
    struct Case {
        const char* text;
        const char* last;
        const char* extension;
    };
    // A trailing slash is ignored, so "/fonts/" gives "fonts", while the root gives "/" and a
    // missing path gives nothing. Only the text after the last dot is the extension, and a name's
    // leading dot does not start one: ".hidden" has none.
    const Case cases[] = {
        {"https://example.com/fonts/OpenSans-Regular.ttf?dl=1", "OpenSans-Regular.ttf", "ttf"},
        {"https://example.com/fonts/", "fonts", ""},
        {"https://example.com/", "/", ""},
        {"https://example.com", "", ""},
        {"https://example.com/a.tar.gz#x", "a.tar.gz", "gz"},
        {"https://example.com/My%20Font.otf", "My Font.otf", "otf"},
        {"https://example.com/.hidden", ".hidden", ""},
    };
    for (const auto& c : cases) {
        auto url = Url::URLWithString(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->lastPathComponent(), c.last) << c.text;
        EXPECT_EQ(url->pathExtension(), c.extension) << c.text;
    }
}

TEST(Url, FileUrlsToAndFromPaths) {
    struct Case {
        const char* path;
        bool directory;
        const char* text;
    };
    // "?", "#", "%" and ";" must be escaped: a raw "?" or "#" would end the path, and a raw "%"
    // would be read as an escape. Parentheses stay as they are, and ü becomes one escape for each
    // of its two UTF-8 bytes. The directory flag adds the final slash.
    const Case cases[] = {
        {"/var/mobile/Library/Preferences/com.a.b.plist", false,
         "file:///var/mobile/Library/Preferences/com.a.b.plist"},
        {"/tmp/My Backup (1).plist", false, "file:///tmp/My%20Backup%20(1).plist"},
        {"/tmp/odd?#%;.txt", false, "file:///tmp/odd%3F%23%25%3B.txt"},
        {"/tmp/\xC3\xBC", false, "file:///tmp/%C3%BC"},
        {"/tmp/folder", true, "file:///tmp/folder/"},
    };
    for (const auto& c : cases) {
        Url url = Url::fileURLWithPath(c.path, c.directory);
        EXPECT_EQ(url.absoluteString(), c.text);
        EXPECT_TRUE(url.isFileURL());
        EXPECT_FALSE(url.isWebURL());
        // For the folder the text ends in a slash but the path must not, so the path given is the
        // path returned.
        EXPECT_EQ(url.path(), c.path);
        // Parsing the text again proves that the escaping can be undone, for instance that %25
        // turns back into one "%".
        auto parsed = Url::URLWithString(url.absoluteString());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->path(), c.path);
    }
    EXPECT_EQ(Url::fileURLWithPath("/tmp/My Backup.plist").lastPathComponent(), "My Backup.plist");
    // A relative path is made absolute; the test checks only the leading slash, because the rest
    // depends on where it runs.
    EXPECT_EQ(Url::fileURLWithPath("relative.txt").path().front(), '/');
}

TEST(Url, WebUrls) {
    EXPECT_TRUE(Url::URLWithString("https://example.com/x")->isWebURL());
    EXPECT_TRUE(Url::URLWithString("HTTP://example.com")->isWebURL());
    EXPECT_FALSE(Url::URLWithString("https:///x")->isWebURL());
    EXPECT_FALSE(Url::URLWithString("mailto:a@b.c")->isWebURL());
    EXPECT_FALSE(Url::URLWithString("example.com/x")->isWebURL());
}

}  // namespace
}  // namespace ovp
