/*
 * Checks the form logic behind creating and editing a node. A form is built from a position for a
 * new node or from a stored node for an edit; initialFields gives the starting values, and submit
 * turns the fields into either a whole NodeModel or the errors that validate reports. A new id
 * comes from the clock and the id predicate, while an edit carries over id, position and
 * completion. The web address and the file links are separate fields but one list in the node,
 * with the address first.
 */
#include "rules/node_form.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

using namespace nodara;

namespace {

// Differs from the stored node's colour, so a test can tell which of the two was used.
constexpr quint32 kNewColor = 0xFF673AB7;
constexpr QPointF kPosition{640, 410};

// Goal, tags, file links, dates and dependencies keep their defaults. Without a url argument the
// address is empty, which validation accepts.
NodeFormFields filled(const char *title, const char *content, const char *url = "")
{
    NodeFormFields fields;
    fields.title = QString::fromUtf8(title);
    fields.content = QString::fromUtf8(content);
    fields.url = QString::fromUtf8(url);
    fields.color = kNewColor;
    return fields;
}

// The dependsOn and url values are here because saving an edit has to leave them out. It has no
// links; the test about links sets its own.
NodeModel storedNode()
{
    NodeModel node;
    node.setId(QStringLiteral("n1"));
    node.setTitle(QStringLiteral("Design"));
    node.setBody(QStringLiteral("Sketch the screens"));
    node.setGoal(QStringLiteral("A clear plan"));
    node.setPosition({1200, 900});
    node.setColor(0xFF009688);
    node.setTags({QStringLiteral("legacy"), QStringLiteral("alpha")});
    node.setDependencies({QStringLiteral("a"), QStringLiteral("b")});
    node.setStartDate(DateTime::fromMicrosecondsSinceEpoch(0, true));
    // Times are in microseconds: 86400000000 is exactly one day after the start.
    node.setEndDate(DateTime::fromMicrosecondsSinceEpoch(86400000000, true));
    node.setCompleted(true);
    node.setDependsOn(QStringLiteral("old"));
    node.setUrl(QStringLiteral("https://reserved.example.com"));
    return node;
}

const IdTaken kNothingTaken;

TEST(NodeForm, BlankTitleOrContentAndIncompleteAddressesBlockTheNode)
{
    // The messages are compared as exact text, so rewording one in the form means changing it here
    // too.
    const QString titleRequired = QStringLiteral("Title is required");
    const QString contentRequired = QStringLiteral("Content is required");
    const QString badUrl =
        QStringLiteral("Please enter a valid URL starting with http:// or https://");
    struct Case {
        const char *name;
        NodeFormFields fields;
        NodeFormErrors errors;
    };
    const Case cases[] = {
        {"all filled", filled("Title", "Body", "https://example.com"), {}},
        {"spaces-only URL", filled("Title", "Body", "   "), {}},
        {"URL with spaces around", filled("Title", "Body", "  https://example.com  "), {}},
        {"upper-case scheme", filled("Title", "Body", "HTTPS://EXAMPLE.COM"), {}},
        {"empty title", filled("", "Body"), {titleRequired, {}, {}}},
        {"blank title", filled("  \t ", "Body"), {titleRequired, {}, {}}},
        {"blank content", filled("Title", " \n  "), {{}, contentRequired, {}}},
        {"everything missing", filled("", ""), {titleRequired, contentRequired, {}}},
        {"ftp address", filled("Title", "Body", "ftp://files.example.com/a"), {{}, {}, badUrl}},
        {"scheme alone", filled("Title", "Body", "https://"), {{}, {}, badUrl}},
        {"no scheme", filled("Title", "Body", "example.com"), {{}, {}, badUrl}},
        {"all three",
         filled(" ", " ", "mailto:someone@example.com"),
         {titleRequired, contentRequired, badUrl}},
    };
    const NodeForm form(kPosition);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NodeForm::validate(c.fields), c.errors);
        const auto result = form.submit(c.fields, kNothingTaken);
        // The result must hold a node exactly when no error is set. On the wrong alternative
        // std::get throws, which gtest reports as a failure.
        if (c.errors.passes())
            EXPECT_TRUE(std::holds_alternative<NodeModel>(result));
        else
            EXPECT_EQ(std::get<NodeFormErrors>(result), c.errors);
    }
}

TEST(NodeForm, ANewNodeIsBuiltWholeFromTheTrimmedFields)
{
    NodeFormFields fields = NodeForm(kPosition).initialFields(kNewColor);
    EXPECT_TRUE(fields.title.isEmpty());
    EXPECT_TRUE(fields.fileLinks.isEmpty());
    EXPECT_EQ(fields.color, kNewColor);

    fields.title = QStringLiteral("  Plan the launch ");
    fields.content = QStringLiteral("\n Write it down  ");
    fields.goal = QStringLiteral("  Ship it ");
    fields.url = QStringLiteral("  https://example.com/plan  ");
    fields.fileLinks = {QStringLiteral("C:\\docs\\plan.pdf")};
    fields.tags = {QStringLiteral("alpha")};
    fields.startDate = DateTime::fromMicrosecondsSinceEpoch(0, true);
    fields.endDate = DateTime::fromMicrosecondsSinceEpoch(86400000000, true);

    // With no id taken, the new id is the current millisecond, so it must lie between two clock
    // readings made around submit.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const NodeModel node = std::get<NodeModel>(NodeForm(kPosition).submit(fields, kNothingTaken));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    bool numeric = false;
    const qint64 id = node.id().toLongLong(&numeric);
    EXPECT_TRUE(numeric);
    EXPECT_GE(id, before);
    EXPECT_LE(id, after);
    EXPECT_EQ(node.title(), QStringLiteral("Plan the launch"));
    EXPECT_EQ(node.body(), QStringLiteral("Write it down"));
    EXPECT_EQ(node.goal(), std::optional<QString>(QStringLiteral("Ship it")));
    EXPECT_EQ(node.position(), kPosition);
    EXPECT_EQ(node.color(), kNewColor);
    EXPECT_EQ(node.tags(), QList<QString>{QStringLiteral("alpha")});
    // The trimmed address goes first and the file links follow. It does not fill the node's own
    // url, which stays unset.
    EXPECT_EQ(node.links(), (QList<QString>{QStringLiteral("https://example.com/plan"),
                                            QStringLiteral("C:\\docs\\plan.pdf")}));
    EXPECT_EQ(node.startDate(), fields.startDate);
    EXPECT_EQ(node.endDate(), fields.endDate);
    EXPECT_FALSE(node.completed());
    EXPECT_FALSE(node.dependsOn().has_value());
    EXPECT_FALSE(node.url().has_value());

    fields.goal = QStringLiteral("   ");
    fields.url = QStringLiteral("   ");
    fields.fileLinks.clear();
    const NodeModel bare = std::get<NodeModel>(NodeForm(kPosition).submit(fields, kNothingTaken));
    EXPECT_FALSE(bare.goal().has_value()) << "a blank goal is absent";
    EXPECT_TRUE(bare.links().isEmpty()) << "a blank URL adds no link";
}

TEST(NodeForm, ANewNodesIdComesFromTheFreshIdRule)
{
    // Every id up to a minute from now is taken: the node takes the first free one after them.
    const qint64 firstFree = QDateTime::currentMSecsSinceEpoch() + 60000;
    // Ids are compared as numbers, so the form has to get past some 60000 refused values and stop
    // exactly at firstFree; this holds while submit starts within that minute. "n1" converts to 0
    // and counts as taken too, which is what gives the edit below something to ignore.
    const IdTaken takenUntil = [firstFree](const QString &id) {
        return id.toLongLong() < firstFree;
    };
    const auto result = NodeForm(kPosition).submit(filled("T", "B"), takenUntil);
    EXPECT_EQ(std::get<NodeModel>(result).id(), QString::number(firstFree));

    // An edit keeps its id whatever is taken.
    const auto edited = NodeForm(storedNode()).submit(filled("T", "B"), takenUntil);
    EXPECT_EQ(std::get<NodeModel>(edited).id(), QStringLiteral("n1"));
}

TEST(NodeForm, AnEditShowsTheNodeAndKeepsIdPlaceAndCompletion)
{
    const NodeModel stored = storedNode();
    const NodeForm form(stored);
    ASSERT_TRUE(form.isEditMode());
    NodeFormFields fields = form.initialFields(kNewColor);
    EXPECT_EQ(fields.title, stored.title());
    EXPECT_EQ(fields.content, stored.body());
    EXPECT_EQ(fields.goal, QStringLiteral("A clear plan"));
    EXPECT_EQ(fields.color, stored.color()) << "not the new node's colour";
    EXPECT_EQ(fields.tags, stored.tags());
    EXPECT_EQ(fields.dependencies, stored.dependencies());
    EXPECT_EQ(fields.startDate, stored.startDate());

    // Only the title changes. The rest is submitted as initialFields gave it, so a value missing
    // there would be lost on saving.
    fields.title = QStringLiteral("Design v2");
    const NodeModel saved = std::get<NodeModel>(form.submit(fields, kNothingTaken));
    EXPECT_EQ(saved.id(), QStringLiteral("n1"));
    EXPECT_EQ(saved.position(), QPointF(1200, 900));
    EXPECT_EQ(saved.title(), QStringLiteral("Design v2"));
    EXPECT_EQ(saved.dependencies(), stored.dependencies());
    EXPECT_EQ(saved.endDate(), stored.endDate());
    // The form has no control for it: an edit must not undo the user's "done".
    EXPECT_TRUE(saved.completed());
    // The editor builds whole records: the reserved fields are not carried.
    EXPECT_FALSE(saved.dependsOn().has_value());
    EXPECT_FALSE(saved.url().has_value());
}

TEST(NodeForm, TheUrlFieldTakesACompleteFirstLinkOnlyAndSavingUnchangedKeepsTheLinks)
{
    const QString web = QStringLiteral("https://example.com");
    const QString upper = QStringLiteral("HTTPS://EXAMPLE.COM/a");
    const QString folder = QStringLiteral("C:\\Users\\me\\notes");
    const QString file = QStringLiteral("C:\\Users\\me\\plan.pdf");
    const QString ftp = QStringLiteral("ftp://example.com/a.zip");
    const QString bare = QStringLiteral("https://");
    struct Case {
        const char *name;
        QList<QString> links;
        QString url;
        QList<QString> fileLinks;
        QList<QString> saved;
    };
    // A first link that the address field accepts moves into it; otherwise the field stays empty
    // and the links all remain file links, even with a web address later in the list. Saving joins
    // the two again. In the third case {web, file, web} loads as web plus {file} and saves as
    // {web, file}: the repeated address is dropped.
    const Case cases[] = {
        {"no links", {}, {}, {}, {}},
        {"folder then web address", {folder, web}, {}, {folder, web}, {folder, web}},
        {"web, file, same web again", {web, file, web}, web, {file}, {web, file}},
        {"web address alone", {web}, web, {}, {web}},
        {"upper-case scheme", {upper, file}, upper, {file}, {upper, file}},
        {"ftp first", {ftp, file}, {}, {ftp, file}, {ftp, file}},
        // A stored first entry the field would refuse stays a file link, and so saves again.
        {"bare scheme first", {bare, web}, {}, {bare, web}, {bare, web}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NodeModel node = storedNode();
        node.setLinks(c.links);
        const NodeForm form(node);
        const NodeFormFields fields = form.initialFields(kNewColor);
        // An expected url written as {} is a null string, which Qt compares as equal to an empty
        // one.
        EXPECT_EQ(fields.url, c.url);
        EXPECT_EQ(fields.fileLinks, c.fileLinks);
        EXPECT_EQ(std::get<NodeModel>(form.submit(fields, kNothingTaken)).links(), c.saved);
    }
}

TEST(NodeForm, ANewNodeDependsOnTheTickedNodesOnlyWhileTheSwitchIsOn)
{
    const QList<QString> ticked{QStringLiteral("b"), QStringLiteral("a")};
    struct Case {
        const char *name;
        bool edit;
        bool initialConnection;
        QList<QString> dependencies;
    };
    // The switch counts only for a new node: when it is off, the ticked ids are left out of the
    // result. An edit saves them with the switch off, since obeying it there would wipe the
    // dependencies of a stored node. Having "b" before "a" checks that their order is kept.
    const Case cases[] = {
        {"new node, switch on", false, true, ticked},
        {"new node, switch off", false, false, {}},
        {"edit, no switch", true, false, ticked},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const NodeForm form = c.edit ? NodeForm(storedNode()) : NodeForm(kPosition);
        NodeFormFields fields = filled("T", "B");
        fields.initialConnection = c.initialConnection;
        fields.dependencies = ticked;
        EXPECT_EQ(std::get<NodeModel>(form.submit(fields, kNothingTaken)).dependencies(),
                  c.dependencies);
    }
}

} // namespace
