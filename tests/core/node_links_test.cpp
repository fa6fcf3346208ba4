/*
 * Checks how an entry of a node's links is classed as a web address, a file, a folder or nothing,
 * and which name a path is shown by. One table drives one test, which skips the name and folder
 * checks for web and blank entries.
 */
#include "rules/node_links.h"

#include <gtest/gtest.h>

#include <optional>

using namespace nodara;

namespace {

struct LinkCase {
    const char *entry;
    std::optional<NodeLinkKind> kind;
    const char *displayName; // for paths
};

void PrintTo(const LinkCase &c, std::ostream *out)
{
    *out << '"' << c.entry << '"';
}

class NodeLinksTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(NodeLinksTest, ClassifiesAndNamesTheEntry)
{
    const LinkCase c = GetParam();
    const QString entry = QString::fromUtf8(c.entry);
    EXPECT_EQ(nodeLinkKind(entry), c.kind);
    // An empty kind never equals web, so a blank entry must not count as a web address.
    EXPECT_EQ(isWebAddress(entry), c.kind == NodeLinkKind::web);
    if (c.kind && *c.kind != NodeLinkKind::web) {
        EXPECT_EQ(linkDisplayName(entry), QString::fromUtf8(c.displayName));
        EXPECT_EQ(isFolderLink(entry), *c.kind == NodeLinkKind::folder);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, NodeLinksTest,
    ::testing::Values(LinkCase{"https://example.com/a.b", NodeLinkKind::web, ""},
                      LinkCase{"http://x", NodeLinkKind::web, ""},
                      LinkCase{"HTTPS://localhost", NodeLinkKind::folder, "HTTPS://localhost"},
                      // The prefix is compared exactly: case and leading spaces make it a path.
                      LinkCase{"HTTPS://example.com", NodeLinkKind::file, "HTTPS://example.com"},
                      LinkCase{"Http://example.com/page.html", NodeLinkKind::file,
                               "Http://example.com/page.html"},
                      LinkCase{" https://example.com", NodeLinkKind::file, " https://example.com"},
                      LinkCase{"https:/one-slash.com", NodeLinkKind::file, "https:/one-slash.com"},
                      LinkCase{"C:\\Users\\ana\\notes.txt", NodeLinkKind::file, "notes.txt"},
                      LinkCase{"C:\\Users\\ana\\Projects", NodeLinkKind::folder, "Projects"},
                      LinkCase{"C:\\Users\\ana.b\\", NodeLinkKind::folder, ""},
                      LinkCase{"/home/ana/report.pdf", NodeLinkKind::file, "/home/ana/report.pdf"},
                      LinkCase{"/home/ana/v1.2/", NodeLinkKind::folder, "/home/ana/v1.2/"},
                      LinkCase{"C:\\data\\archive.tar\\inner", NodeLinkKind::folder, "inner"},
                      LinkCase{"", std::nullopt, ""}, LinkCase{"   ", std::nullopt, ""},
                      LinkCase{"\t\n", std::nullopt, ""}));

} // namespace
