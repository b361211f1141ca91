// UrlComponents: mailto addresses and their query items, decoded as the support mail reads them.
#include <gtest/gtest.h>

#include "platform/foundation/net/UrlComponents.h"

namespace ovp {
namespace {

// The query is split at "&" and "=" before escapes are decoded, so the %26 in the subject becomes
// "&" inside the value instead of ending the item.
TEST(UrlComponents, MailtoPathAndQueryItems) {
    auto parts = UrlComponents::componentsWithString(
        "mailto:dev@example.com?to=other%40example.com&cc=a@b.c,d@e.f&subject=Bug%20report%20%26%20logs"
        "&body=Line%201%0ALine+2&flag&=empty&");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme(), "mailto");
    EXPECT_FALSE(parts->host());
    EXPECT_EQ(parts->path(), "dev@example.com");
    auto items = parts->queryItems();
    ASSERT_TRUE(items);
    // A name without "=" has no value, while "=empty" has an empty name. The trailing "&" still
    // yields a last item, with an empty name and no value.
    const std::vector<UrlQueryItem> expected = {
        {"to", "other@example.com"},
        {"cc", "a@b.c,d@e.f"},
        {"subject", "Bug report & logs"},
        {"body", "Line 1\nLine+2"},  // "+" is no space outside form bodies
        {"flag", std::nullopt},
        {"", "empty"},
        {"", std::nullopt},
    };
    EXPECT_EQ(*items, expected);
}

TEST(UrlComponents, QueriesAndTheirAbsence) {
    // No "?" means no list at all; a bare "?" gives a list that is empty.
    EXPECT_FALSE(UrlComponents::componentsWithString("mailto:a@b.c")->queryItems());
    EXPECT_TRUE(UrlComponents::componentsWithString("mailto:a@b.c?")->queryItems()->empty());
    // %FF is a well-formed escape, so parsing succeeds, but the byte 0xFF cannot occur in UTF-8.
    auto undecodable = UrlComponents::componentsWithString("https://h/%FF?n=%FF");
    ASSERT_TRUE(undecodable);
    // Escapes that are no UTF-8 stay as written.
    EXPECT_EQ(undecodable->path(), "/%FF");
    EXPECT_EQ(undecodable->queryItems()->front().value, "%FF");
    EXPECT_EQ(UrlComponents::componentsWithString("https://h/a?q=%41")->query(), "q=A");
    EXPECT_EQ(UrlComponents::componentsWithString("https://h/a?q=%41")->percentEncodedQuery(), "q=%41");
    EXPECT_FALSE(UrlComponents::componentsWithString("mailto:a b@c.d"));
}

}  // namespace
}  // namespace ovp
