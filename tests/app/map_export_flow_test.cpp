/*
 * Checks how a save path and the index of the chosen file type become the format and path to
 * write. A table of cases runs through one parameterised test: a known index fixes the format, and
 * the path gains that format's extension unless it already ends in it. With an unknown index the
 * path's own extension decides. A plain test then ties the index to the order of
 * MapExport::formats().
 */
#include "export/map_export_flow.h"

#include <gtest/gtest.h>

using namespace nodara;

namespace {

// The name becomes part of the test's name, so it may hold only ASCII letters, digits and
// underscores and must differ between cases.
struct TargetCase {
    const char *name;
    QString path;
    int typeIndex;
    MapExport::Format format;
    QString written;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing parameter by
// its name instead of dumping its bytes.
void PrintTo(const TargetCase &c, std::ostream *out)
{
    *out << c.name;
}

class MapExportTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(MapExportTargetTest, TheChosenTypeDecidesAndItsExtensionIsAddedWhenMissing)
{
    const TargetCase c = GetParam();
    const MapExportFlow::Target target = MapExportFlow::target(c.path, c.typeIndex);
    EXPECT_EQ(target.format, c.format);
    EXPECT_EQ(target.path, c.written);
}

using F = MapExport::Format;

// Index 4 on plan.png gives plan.png.opml: a foreign extension stays as part of the name. Index 6
// is one past the last of the six formats, so it counts as unknown, like -1.
INSTANTIATE_TEST_SUITE_P(
    Paths, MapExportTargetTest,
    ::testing::Values(TargetCase{"type_adds_its_extension", QStringLiteral("/m/plan"), 1, F::svg,
                                 QStringLiteral("/m/plan.svg")},
                      TargetCase{"extension_in_another_case_kept", QStringLiteral("/m/plan.SVG"), 1,
                                 F::svg, QStringLiteral("/m/plan.SVG")},
                      TargetCase{"type_wins_over_another_formats_extension",
                                 QStringLiteral("/m/plan.png"), 4, F::opml,
                                 QStringLiteral("/m/plan.png.opml")},
                      TargetCase{"a_dot_in_the_name_is_no_extension", QStringLiteral("/m/plan.v2"),
                                 5, F::jsonCanvas, QStringLiteral("/m/plan.v2.canvas")},
                      TargetCase{"dotted_folder", QStringLiteral("/m.d/plan"), 3, F::markdown,
                                 QStringLiteral("/m.d/plan.md")},
                      TargetCase{"unknown_type_extension_decides", QStringLiteral("/m/plan.pdf"),
                                 -1, F::pdf, QStringLiteral("/m/plan.pdf")},
                      TargetCase{"unknown_type_no_extension_first_format",
                                 QStringLiteral("/m/plan"), -1, F::png,
                                 QStringLiteral("/m/plan.png")},
                      TargetCase{"type_out_of_range_is_unknown", QStringLiteral("/m/plan.md"), 6,
                                 F::markdown, QStringLiteral("/m/plan.md")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MapExportTargetTest, TypesFollowTheFormatsOrder)
{
    // The dialog's type index is an index into formats(): each type writes its own format.
    const QList<MapExport::FormatInfo> &formats = MapExport::formats();
    ASSERT_EQ(formats.size(), 6);
    for (int i = 0; i < formats.size(); ++i) {
        const MapExportFlow::Target target = MapExportFlow::target(QStringLiteral("/m/x"), i);
        EXPECT_EQ(target.format, formats.at(i).format);
        EXPECT_EQ(target.path, QStringLiteral("/m/x.") + formats.at(i).suffix);
    }
}

} // namespace
