#include "rules/link_entry.h"
#include "rules/web_address.h"

#include <gtest/gtest.h>

using namespace nodara;

namespace {

// The node editor, the cards and the detail view must agree: whatever the editor accepts is a
// web address everywhere, and every entry a file holds that starts like one stays one.
TEST(WebAddress, OneRuleForTheEditorTheCardsAndTheDetailView)
{
    struct Case {
        const char *entry;
        bool webAddress;
        bool complete;
    };
    const Case cases[] = {
        {"https://example.com", true, true},
        {"http://example.com/path?q=1#top", true, true},
        {"Http://localhost:8080", true, true},
        // The scheme is case-insensitive: an address the editor took must not show as a file.
        {"HTTPS://EXAMPLE.COM", true, true},
        {"hTtP://example.com/a", true, true},
        // Entries stored by imports or by hand that start like an address stay addresses.
        {"https://", true, false},
        {"http://", true, false},
        {"https://exa mple.com", true, false},
        {"ftp://example.com", false, false},
        {"file:///home/me/notes.txt", false, false},
        {"mailto:someone@example.com", false, false},
        {"example.com", false, false},
        {"http:example.com", false, false},
        {"https:/example.com", false, false},
        {" https://example.com", false, false},
        {"C:\\Docs\\https.pdf", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const QString entry = QString::fromUtf8(c.entry);
        EXPECT_EQ(isWebAddress(entry), c.webAddress);
        EXPECT_EQ(isCompleteWebAddress(entry), c.complete);
        // Where links are listed, the same entry is shown by the same rule.
        const std::optional<LinkEntry> link = LinkEntry::classify(entry);
        EXPECT_EQ(link && link->kind == LinkEntry::Kind::web, c.webAddress);
    }
}

} // namespace
