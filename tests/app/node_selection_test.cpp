/*
 * Checks how a selection of ids reacts to being replaced, toggled and cleared: which ids it holds,
 * in what order, and whether it signals a change. The table cases set a starting selection, attach
 * a spy and replace again, then compare both the ordered list and the set of ids with one expected
 * list, so that the two cannot drift apart unnoticed.
 */
#include "canvas/node_selection.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <string>

using namespace nodara;

namespace {

QList<QString> ids(std::initializer_list<const char *> texts)
{
    QList<QString> list;
    for (const char *text : texts)
        list.append(QString::fromLatin1(text));
    return list;
}

struct ReplaceCase {
    const char *name;
    QList<QString> before;
    QList<QString> given;
    QList<QString> after;
    bool notifies;
};

class NodeSelectionReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(NodeSelectionReplace, KeepsTheGivenOrderOnceAndSignalsOnlyAChange)
{
    const ReplaceCase &c = GetParam();
    NodeSelection selection;
    selection.replace(c.before);
    // Attached after the starting selection is in place; earlier, the spy would also count the
    // signal of that first replace, and the case "same" would see 1 signal rather than 0.
    QSignalSpy changed(&selection, &NodeSelection::changed);
    selection.replace(c.given);
    EXPECT_EQ(selection.ids(), c.after);
    EXPECT_EQ(changed.size(), c.notifies ? 1 : 0);
    EXPECT_EQ(selection.idSet(), QSet<QString>(c.after.cbegin(), c.after.cend()));
    for (const QString &id : c.after)
        EXPECT_TRUE(selection.contains(id)) << id.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeSelectionReplace,
    ::testing::Values(
        ReplaceCase{"fromNothing", {}, ids({"b", "a"}), ids({"b", "a"}), true},
        ReplaceCase{"duplicatesOnce", {}, ids({"a", "b", "a"}), ids({"a", "b"}), true},
        ReplaceCase{"same", ids({"a", "b"}), ids({"a", "b", "b"}), ids({"a", "b"}), false},
        // The order counts: group moves report in selection order.
        ReplaceCase{"reordered", ids({"a", "b"}), ids({"b", "a"}), ids({"b", "a"}), true},
        ReplaceCase{"cleared", ids({"a"}), {}, {}, true},
        ReplaceCase{"emptyStaysEmpty", {}, {}, {}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NodeSelection, ToggleAddsAtTheEndAndTakesOut)
{
    NodeSelection selection;
    selection.replace(ids({"a", "b"}));
    QSignalSpy changed(&selection, &NodeSelection::changed);
    selection.toggle(QStringLiteral("c"));
    EXPECT_EQ(selection.ids(), ids({"a", "b", "c"}));
    selection.toggle(QStringLiteral("a"));
    EXPECT_EQ(selection.ids(), ids({"b", "c"}));
    EXPECT_FALSE(selection.contains(QStringLiteral("a")));
    EXPECT_EQ(changed.size(), 2);
    // Cleared after the count was read, so a signal from it is not part of the 2.
    selection.clear();
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_TRUE(selection.idSet().isEmpty());
}

} // namespace
