#include "rules/plan.h"
#include "rules/plan_report.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>

using namespace nodara;

namespace {

// A node of a table's map: its id (also its title), what it names, whether it is done, and its
// dates as "YYYY-MM-DD".
struct Spec {
    const char *id;
    QList<const char *> dependencies = {};
    bool done = false;
    const char *start = nullptr;
    const char *end = nullptr;
};

std::optional<DateTime> day(const char *text)
{
    if (!text)
        return std::nullopt;
    return DateTime::parse(std::string_view(text));
}

QList<NodeModel> mapOf(const QList<Spec> &specs)
{
    QList<NodeModel> nodes;
    for (const Spec &spec : specs) {
        NodeModel node;
        node.setId(QString::fromLatin1(spec.id));
        node.setTitle(node.id());
        QList<QString> named;
        for (const char *id : spec.dependencies)
            named.append(QString::fromLatin1(id));
        node.setDependencies(named);
        node.setCompleted(spec.done);
        node.setStartDate(day(spec.start));
        node.setEndDate(day(spec.end));
        nodes.append(node);
    }
    return nodes;
}

struct Planned {
    QList<NodeModel> nodes;
    Plan plan;
    explicit Planned(const QList<Spec> &specs) : nodes(mapOf(specs)), plan(nodes, NodeIndex(nodes))
    {
    }
    QStringList ids(const QList<int> &indices) const
    {
        QStringList out;
        for (int i : indices)
            out.append(nodes.at(i).id());
        return out;
    }
};

char statusLetter(Plan::Status status)
{
    switch (status) {
    case Plan::Status::done:
        return 'D';
    case Plan::Status::ready:
        return 'R';
    case Plan::Status::blocked:
        return 'B';
    }
    return '?';
}

// ---- Ready, blocked, done

struct StatusCase {
    const char *name;
    QList<Spec> map;
    // One letter per node: D done, R ready, B blocked.
    const char *statuses;
    // Each node's blockers, "-" for none, joined by ";".
    const char *blockers;
};

class PlanStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(PlanStatusTest, StatusesAndBlockersFollowThePrerequisites)
{
    const StatusCase &c = GetParam();
    const Planned p(c.map);
    QString statuses;
    QStringList blockers;
    for (int i = 0; i < p.nodes.size(); ++i) {
        statuses += QChar::fromLatin1(statusLetter(p.plan.status(i)));
        const QStringList open = p.ids(p.plan.blockers(i));
        blockers.append(open.isEmpty() ? QStringLiteral("-") : open.join(u','));
    }
    EXPECT_EQ(statuses, QString::fromLatin1(c.statuses));
    EXPECT_EQ(blockers.join(u';'), QString::fromLatin1(c.blockers));
}

INSTANTIATE_TEST_SUITE_P(
    Maps, PlanStatusTest,
    ::testing::Values(
        StatusCase{"alone", {{"a"}}, "R", "-"},
        StatusCase{"after_a_done_one", {{"a", {}, true}, {"b", {"a"}}}, "DR", "-;-"},
        StatusCase{"after_an_open_one", {{"a"}, {"b", {"a"}}}, "RB", "-;a"},
        StatusCase{"done_though_blocked", {{"a"}, {"b", {"a"}, true}}, "RD", "-;a"},
        StatusCase{"unknown_ids_left_out", {{"a", {"gone", "x"}}}, "R", "-"},
        StatusCase{"named_twice_counts_once", {{"a"}, {"b", {"a", "a"}}}, "RB", "-;a"},
        StatusCase{"blockers_in_the_order_named",
                   {{"a"}, {"b"}, {"c", {}, true}, {"d", {"b", "c", "a"}}},
                   "RRDB",
                   "-;-;-;b,a"},
        // The first node with an id is the one named.
        StatusCase{"repeated_ids", {{"a", {}, true}, {"a"}, {"b", {"a"}}}, "DRR", "-;-;-"},
        StatusCase{"on_itself", {{"a", {"a"}}}, "B", "a"},
        StatusCase{
            "a_loop_blocks_itself", {{"a", {"b"}}, {"b", {"a"}}, {"c", {"b"}}}, "BBB", "b;a;b"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- The critical path and slack

struct PathCase {
    const char *name;
    QList<Spec> map;
    const char *path;
    qint64 days;
    // Each node's slack, "-" for a node on no chain, joined by ",".
    const char *slack;
};

class PlanPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PlanPathTest, TheLongestChainOfOpenWorkAndEachNodesSlack)
{
    const PathCase &c = GetParam();
    const Planned p(c.map);
    EXPECT_EQ(p.ids(p.plan.criticalPath()).join(u','), QString::fromLatin1(c.path));
    EXPECT_EQ(p.plan.criticalDays(), c.days);
    QStringList slack;
    for (int i = 0; i < p.nodes.size(); ++i) {
        const std::optional<qint64> s = p.plan.slack(i);
        slack.append(s ? QString::number(*s) : QStringLiteral("-"));
        EXPECT_EQ(p.plan.isCritical(i), p.plan.criticalPath().contains(i)) << i;
    }
    // Exactly the arrows between neighbours on the path are critical, whichever others join
    // its nodes.
    const QList<int> &path = p.plan.criticalPath();
    for (int d = 0; d < p.nodes.size(); ++d) {
        for (int pre : p.plan.prerequisites(d)) {
            const qsizetype place = path.indexOf(pre);
            EXPECT_EQ(p.plan.isCriticalArrow(pre, d),
                      place >= 0 && place + 1 < path.size() && path.at(place + 1) == d)
                << pre << "→" << d;
        }
    }
    EXPECT_EQ(slack.join(u','), QString::fromLatin1(c.slack));
}

INSTANTIATE_TEST_SUITE_P(
    Maps, PlanPathTest,
    ::testing::Values(
        PathCase{"empty", {}, "", 0, ""},
        // a (2 days) leads to b (3) then c (1), and to d (10).
        PathCase{"the_longer_branch",
                 {{"a", {}, false, "2027-03-01", "2027-03-02"},
                  {"b", {"a"}, false, "2027-03-03", "2027-03-05"},
                  {"c", {"b"}, false, "2027-03-06", "2027-03-06"},
                  {"d", {"a"}, false, "2027-03-03", "2027-03-12"}},
                 "a,d",
                 12,
                 "0,6,6,0"},
        // Two chains of 5 days: the one starting first in the file.
        PathCase{"tie_between_starts",
                 {{"s", {}, false, "2027-01-01", "2027-01-05"},
                  {"t", {}, false, "2027-01-01", "2027-01-05"}},
                 "s",
                 5,
                 "0,0"},
        // From a, c and b tie: b comes first in the file.
        PathCase{"tie_between_branches",
                 {{"a", {}, false, "2027-01-01", "2027-01-01"},
                  {"b", {"a"}, false, "2027-01-02", "2027-01-04"},
                  {"c", {"a"}, false, "2027-01-02", "2027-01-04"}},
                 "a,b",
                 4,
                 "0,0,0"},
        // Done work starts no chain but opens one.
        PathCase{"after_done_work",
                 {{"x", {}, true, "2027-01-01", "2027-01-09"},
                  {"y", {"x"}, false, "2027-01-10", "2027-01-11"},
                  {"z", {"y"}}},
                 "y,z",
                 2,
                 "-,0,0"},
        // Nothing dated: every chain has 0 days; the first in the file.
        PathCase{"undated", {{"a"}, {"b", {"a"}}, {"c"}}, "a,b", 0, "0,0,0"},
        // c names a directly as well: that arrow joins two nodes of the path but is not on it.
        PathCase{"shortcut", {{"a"}, {"b", {"a"}}, {"c", {"b", "a"}}}, "a,b,c", 0, "0,0,0"},
        // A loop and what lies behind it take no part.
        PathCase{"around_a_loop",
                 {{"a", {"b"}, false, "2027-01-01", "2027-01-30"},
                  {"b", {"a"}},
                  {"c", {"a"}, false, "2027-01-01", "2027-01-30"},
                  {"d", {}, false, "2027-01-01", "2027-01-02"}},
                 "d",
                 2,
                 "-,-,-,0"},
        // An end before its start counts no days.
        PathCase{"backwards_dates", {{"a", {}, false, "2027-01-09", "2027-01-01"}}, "a", 0, "0"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Date conflicts

TEST(Plan, ADateConflictIsAStartBeforeAPrerequisitesEnd)
{
    const Planned p({{"a", {}, false, "2027-03-01", "2027-03-05"},
                     {"early", {"a"}, false, "2027-03-04", "2027-03-08"},
                     {"same_day", {"a"}, false, "2027-03-05", "2027-03-08"},
                     {"after", {"a"}, false, "2027-03-06", "2027-03-08"},
                     {"undated", {"a"}},
                     {"open_ended", {"gone", "a", "b"}, false, "2027-02-01"},
                     {"b", {}, false, nullptr, "2027-03-01"},
                     {"self", {"self"}, false, "2027-03-01", "2027-03-09"}});
    QStringList conflicts;
    for (const Plan::Conflict &conflict : p.plan.dateConflicts())
        conflicts.append(p.ids({conflict.node, conflict.prerequisite}).join(u'<'));
    EXPECT_EQ(conflicts, QStringList({QStringLiteral("early<a"), QStringLiteral("open_ended<a"),
                                      QStringLiteral("open_ended<b")}));
}

// ---- Loops

TEST(Plan, LoopGroupsAndTheShortestWayRoundEach)
{
    // d → e → f → d and a shortcut f → e; g on itself; a → b → c → a; h depends on a loop.
    const Planned p({{"a", {"c"}},
                     {"b", {"a"}},
                     {"c", {"b"}},
                     {"d", {"f"}},
                     {"e", {"d", "f"}},
                     {"f", {"e"}},
                     {"g", {"g"}},
                     {"h", {"a"}},
                     {"i"}});
    QStringList groups;
    QStringList cycles;
    for (int g = 0; g < p.plan.loopGroups().size(); ++g) {
        groups.append(p.ids(p.plan.loopGroups().at(g)).join(u','));
        cycles.append(p.ids(p.plan.loopCycle(g)).join(QStringLiteral("→")));
    }
    EXPECT_EQ(groups,
              QStringList({QStringLiteral("a,b,c"), QStringLiteral("d,e,f"), QStringLiteral("g")}));
    EXPECT_EQ(cycles, QStringList({QStringLiteral("a→b→c→a"), QStringLiteral("d→e→f→d"),
                                   QStringLiteral("g→g")}));
    EXPECT_FALSE(p.plan.isInLoop(7));
    EXPECT_FALSE(p.plan.isInLoop(8));
    // Arrows inside a group are loop arrows; one from a group to a node outside it is not,
    // nor one between two groups.
    EXPECT_TRUE(p.plan.isLoopArrow(2, 0));
    EXPECT_TRUE(p.plan.isLoopArrow(5, 3));
    EXPECT_TRUE(p.plan.isLoopArrow(6, 6));
    EXPECT_FALSE(p.plan.isLoopArrow(0, 7));
    EXPECT_FALSE(p.plan.isLoopArrow(0, 3));
    EXPECT_EQ(p.plan.status(7), Plan::Status::blocked);
}

struct LoopCheckCase {
    const char *name;
    const char *prerequisite;
    const char *dependent;
    // The loop it would make, joined by "→"; empty for none.
    const char *loop;
};

class PlanLoopCheckTest : public ::testing::TestWithParam<LoopCheckCase> {};

// Over a → b → c (b depends on a, c on b), x apart, and a loop p ↔ q.
TEST_P(PlanLoopCheckTest, ANewDependencyThatWouldCloseALoopIsFound)
{
    const LoopCheckCase &c = GetParam();
    const Planned p({{"a"}, {"b", {"a"}}, {"c", {"b"}}, {"x"}, {"p", {"q"}}, {"q", {"p"}}});
    const auto indexOf = [&](const char *id) {
        return int(NodeIndex(p.nodes).first(QString::fromLatin1(id)));
    };
    const std::optional<QList<int>> loop =
        p.plan.loopIfAdded(indexOf(c.prerequisite), indexOf(c.dependent));
    EXPECT_EQ(loop ? p.ids(*loop).join(QStringLiteral("→")) : QString(), QString::fromUtf8(c.loop));
}

INSTANTIATE_TEST_SUITE_P(Candidates, PlanLoopCheckTest,
                         ::testing::Values(LoopCheckCase{"a_on_c", "c", "a", "c→a→b→c"},
                                           LoopCheckCase{"a_on_b", "b", "a", "b→a→b"},
                                           LoopCheckCase{"c_on_a", "a", "c", ""},
                                           LoopCheckCase{"already_named", "a", "b", ""},
                                           LoopCheckCase{"on_itself", "x", "x", "x→x"},
                                           LoopCheckCase{"apart", "x", "a", ""},
                                           LoopCheckCase{"into_a_loop", "p", "c", ""},
                                           LoopCheckCase{"within_a_loop", "q", "q", "q→q"}),
                         [](const auto &info) { return std::string(info.param.name); });

// A chain and a loop of 100,000 nodes: nothing recurses that deep.
TEST(Plan, LongChainsAndLoopsNeedNoDeepRecursion)
{
    constexpr int kCount = 100000;
    QList<Spec> chain;
    QList<QByteArray> ids;
    for (int i = 0; i < kCount; ++i)
        ids.append(QByteArray::number(i));
    for (int i = 0; i < kCount; ++i) {
        chain.append({ids.at(i).constData(),
                      i ? QList<const char *>{ids.at(i - 1).constData()} : QList<const char *>{}});
    }
    const Planned open(chain);
    EXPECT_EQ(open.plan.criticalPath().size(), kCount);
    EXPECT_EQ(open.plan.status(kCount - 1), Plan::Status::blocked);
    EXPECT_TRUE(open.plan.loopIfAdded(kCount - 1, 0).has_value());

    chain[0].dependencies = {ids.last().constData()};
    const Planned closed(chain);
    ASSERT_EQ(closed.plan.loopGroups().size(), 1);
    EXPECT_EQ(closed.plan.loopGroups().first().size(), kCount);
    EXPECT_EQ(closed.plan.loopCycle(0).size(), kCount + 1);
    EXPECT_TRUE(closed.plan.criticalPath().isEmpty());
}

// ---- Following the document

// Completions, dates, new dependencies and removed nodes, followed one change at a time: the
// plan always equals one computed afresh.
TEST(Plan, FollowingChangesGivesWhatAFreshPlanGives)
{
    QList<NodeModel> nodes = mapOf({{"a", {}, false, "2027-01-01", "2027-01-03"},
                                    {"b", {"a"}, false, "2027-01-04", "2027-01-04"},
                                    {"c", {"a"}, false, "2027-01-02", "2027-01-09"},
                                    {"d", {"b", "c"}},
                                    {"e", {"d"}}});
    Plan followed(nodes, NodeIndex(nodes));
    const auto expectFresh = [&](const char *step) {
        const Plan fresh(nodes, NodeIndex(nodes));
        for (int i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(followed.status(i), fresh.status(i)) << step << " " << i;
            EXPECT_EQ(followed.slack(i), fresh.slack(i)) << step << " " << i;
            EXPECT_EQ(followed.span(i), fresh.span(i)) << step << " " << i;
        }
        EXPECT_EQ(followed.criticalPath(), fresh.criticalPath()) << step;
        EXPECT_EQ(followed.criticalDays(), fresh.criticalDays()) << step;
        EXPECT_EQ(followed.dateConflicts(), fresh.dateConflicts()) << step;
        EXPECT_EQ(followed.loopGroups(), fresh.loopGroups()) << step;
    };
    const auto change = [&](int i, const std::function<void(NodeModel &)> &edit, const char *step) {
        edit(nodes[i]);
        followed.follow(nodes, NodeIndex(nodes), {NodeListChange::Kind::changed, {i}});
        expectFresh(step);
    };
    change(
        0, [](NodeModel &n) { n.setCompleted(true); }, "a done");
    change(
        2, [](NodeModel &n) { n.setEndDate(day("2027-02-20")); }, "c longer");
    change(
        0, [](NodeModel &n) { n.setDependencies({QStringLiteral("e")}); }, "a on e: a loop");
    ASSERT_EQ(followed.loopGroups().size(), 1);
    change(
        0, [](NodeModel &n) { n.setDependencies({}); }, "loop broken");
    nodes.removeAt(1);
    followed.follow(nodes, NodeIndex(nodes), {NodeListChange::Kind::removed, {1}});
    expectFresh("b removed");
}

// Many random completions and date changes on a random map with a loop: after each, the
// followed plan (which recomputes only around the change) equals a fresh one.
TEST(Plan, FollowingRandomChangesGivesWhatAFreshPlanGives)
{
    std::mt19937 random(7);
    const auto below = [&](int bound) { return int(random() % unsigned(bound)); };
    QList<NodeModel> nodes;
    for (int i = 0; i < 200; ++i) {
        NodeModel node;
        node.setId(QString::number(i));
        node.setTitle(node.id());
        QList<QString> named;
        for (int k = 0; i > 0 && k < below(3); ++k)
            named.append(QString::number(below(i)));
        node.setDependencies(named);
        node.setCompleted(below(4) == 0);
        nodes.append(node);
    }
    nodes[3].setDependencies({QStringLiteral("150")});
    nodes[150].setDependencies({QStringLiteral("3")});
    const NodeIndex index(nodes);
    Plan followed(nodes, index);
    const QDate base(2027, 1, 1);
    for (int step = 0; step < 300; ++step) {
        const int i = below(int(nodes.size()));
        if (below(2)) {
            nodes[i].setCompleted(!nodes.at(i).completed());
        } else {
            const QDate start = base.addDays(below(60));
            nodes[i].setStartDate(DateTime::parse(start.toString(Qt::ISODate)));
            nodes[i].setEndDate(DateTime::parse(start.addDays(below(20)).toString(Qt::ISODate)));
        }
        followed.follow(nodes, index, {NodeListChange::Kind::changed, {i}});
        const Plan fresh(nodes, index);
        ASSERT_EQ(followed.criticalPath(), fresh.criticalPath()) << step;
        ASSERT_EQ(followed.criticalDays(), fresh.criticalDays()) << step;
        ASSERT_EQ(followed.dateConflicts(), fresh.dateConflicts()) << step;
        for (int n = 0; n < nodes.size(); ++n) {
            ASSERT_EQ(followed.status(n), fresh.status(n)) << step << " " << n;
            ASSERT_EQ(followed.slack(n), fresh.slack(n)) << step << " " << n;
        }
    }
}

// ---- Any order of the file, a kept index

// Random dependencies of node `node` of `count` (ids "n0", "n1", ...): mostly on nodes before it,
// some on any node (loops, when the file puts prerequisites first), on itself or on no node,
// sometimes twice. Some are the very strings of the ids (as read through the string pool),
// others strings of their own.
QList<QString> randomDependencies(std::mt19937 &random, const QStringList &ids, int node)
{
    const auto below = [&](int bound) { return int(random() % unsigned(bound)); };
    QList<QString> named;
    for (int k = below(4); k > 0; --k) {
        const int roll = below(20);
        QString id;
        if (roll == 0)
            id = QStringLiteral("gone");
        else if (roll == 1)
            id = ids.at(node);
        else if (roll <= 3 || node == 0)
            id = ids.at(below(int(ids.size())));
        else
            id = ids.at(below(node));
        named.append(below(2) ? id : QString(id.constData(), id.size()));
    }
    return named;
}

std::optional<DateTime> dayIn2027(int day)
{
    return DateTime::parse(QDate(2027, 1, 1).addDays(day).toString(Qt::ISODate));
}

void randomDates(std::mt19937 &random, NodeModel &node)
{
    const int start = int(random() % 60);
    node.setStartDate(random() % 3 ? dayIn2027(start) : std::nullopt);
    node.setEndDate(random() % 3 ? dayIn2027(start + int(random() % 20) - 3) : std::nullopt);
}

QList<NodeModel> randomMap(std::mt19937 &random, int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QStringLiteral("n%1").arg(i));
    QList<NodeModel> nodes;
    for (int i = 0; i < count; ++i) {
        NodeModel node;
        node.setId(ids.at(i));
        node.setTitle(node.id());
        node.setDependencies(randomDependencies(random, ids, i));
        node.setCompleted(random() % 4 == 0);
        randomDates(random, node);
        nodes.append(node);
    }
    return nodes;
}

// What a plan says of a map of unique ids, by id, except the critical path itself (of chains
// that tie, the first in the file).
QStringList describe(const QList<NodeModel> &nodes, const Plan &plan)
{
    const auto idsOf = [&](const QList<int> &indices) {
        QStringList ids;
        for (int i : indices)
            ids.append(nodes.at(i).id());
        return ids;
    };
    QStringList lines;
    for (int i = 0; i < nodes.size(); ++i) {
        const std::optional<qint64> slack = plan.slack(i);
        QStringList dependents = idsOf(plan.dependents(i));
        dependents.sort();
        lines.append(
            nodes.at(i).id() + QStringLiteral(": ") +
            QChar::fromLatin1(statusLetter(plan.status(i))) +
            QStringLiteral(", %1 days, slack %2, loop %3, after %4, before %5, blocked by %6")
                .arg(QString::number(plan.span(i)),
                     slack ? QString::number(*slack) : QStringLiteral("-"),
                     QString::number(plan.isInLoop(i)), idsOf(plan.prerequisites(i)).join(u','),
                     dependents.join(u','), idsOf(plan.blockers(i)).join(u',')));
    }
    for (const QList<int> &group : plan.loopGroups()) {
        QStringList members = idsOf(group);
        members.sort();
        lines.append(QStringLiteral("loop ") + members.join(u','));
    }
    for (const Plan::Conflict &conflict : plan.dateConflicts())
        lines.append(QStringLiteral("conflict ") +
                     idsOf({conflict.node, conflict.prerequisite}).join(u'<'));
    lines.append(QStringLiteral("critical days %1").arg(plan.criticalDays()));
    lines.sort();
    return lines;
}

// The same map with its prerequisites mostly first, last, or anywhere in the file.
TEST(Plan, NothingButTiesDependsOnTheOrderOfTheFile)
{
    std::mt19937 random(11);
    for (int round = 0; round < 30; ++round) {
        const QList<NodeModel> forwards = randomMap(random, 40);
        const QList<NodeModel> backwards(forwards.crbegin(), forwards.crend());
        QList<NodeModel> shuffled = forwards;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        const QStringList expected = describe(forwards, Plan(forwards, NodeIndex(forwards)));
        ASSERT_EQ(describe(backwards, Plan(backwards, NodeIndex(backwards))), expected) << round;
        ASSERT_EQ(describe(shuffled, Plan(shuffled, NodeIndex(shuffled))), expected) << round;
    }
}

// Whether a new dependency would close a loop, and the shortest such loop, against the arrows
// the records make, in maps with prerequisites before and after their dependents.
TEST(Plan, TheLoopCheckFindsTheShortestLoopANewDependencyWouldClose)
{
    std::mt19937 random(13);
    for (int round = 0; round < 10; ++round) {
        QList<NodeModel> nodes = randomMap(random, 30);
        std::shuffle(nodes.begin(), nodes.end(), random);
        const int count = int(nodes.size());
        const NodeIndex index(nodes);
        const Plan plan(nodes, index);
        // Arrows from each node to the nodes naming it; the fewest arrows from one to another.
        QList<QList<int>> arrows(count);
        for (int i = 0; i < count; ++i) {
            for (const QString &id : nodes.at(i).dependencies()) {
                if (index.contains(id))
                    arrows[index.first(id)].append(i);
            }
        }
        QList<QList<int>> distance(count, QList<int>(count, -1));
        for (int from = 0; from < count; ++from) {
            QList<int> queue{from};
            distance[from][from] = 0;
            for (qsizetype head = 0; head < queue.size(); ++head) {
                for (int next : arrows.at(queue.at(head))) {
                    if (distance[from][next] < 0) {
                        distance[from][next] = distance[from][queue.at(head)] + 1;
                        queue.append(next);
                    }
                }
            }
        }
        for (int p = 0; p < count; ++p) {
            for (int d = 0; d < count; ++d) {
                const std::optional<QList<int>> loop = plan.loopIfAdded(p, d);
                const bool named = nodes.at(d).dependencies().contains(nodes.at(p).id());
                ASSERT_EQ(loop.has_value(), !named && distance[d][p] >= 0)
                    << round << " " << p << " " << d;
                if (!loop)
                    continue;
                ASSERT_EQ(loop->size(), distance[d][p] + 2) << round << " " << p << " " << d;
                EXPECT_EQ(loop->first(), p);
                EXPECT_EQ(loop->at(1), d);
                EXPECT_EQ(loop->last(), p);
                for (qsizetype k = 1; k + 1 < loop->size(); ++k)
                    EXPECT_TRUE(arrows.at(loop->at(k)).contains(loop->at(k + 1)))
                        << round << " " << p << " " << d << " " << k;
            }
        }
    }
}

// As the document does: the index is kept while records change in place, their dependencies
// too. After each change, the followed plan and one computed afresh over the kept index say
// what one over a new index says.
TEST(Plan, EditsUnderAKeptIndexGiveWhatANewIndexGives)
{
    std::mt19937 random(17);
    QList<NodeModel> nodes = randomMap(random, 60);
    QStringList ids;
    for (const NodeModel &node : std::as_const(nodes))
        ids.append(node.id());
    const NodeIndex kept(nodes);
    Plan followed(nodes, kept);
    for (int step = 0; step < 300; ++step) {
        const int i = int(random() % unsigned(nodes.size()));
        switch (random() % 3) {
        case 0:
            nodes[i].setCompleted(!nodes.at(i).completed());
            break;
        case 1:
            nodes[i].setDependencies(randomDependencies(random, ids, i));
            break;
        default:
            randomDates(random, nodes[i]);
        }
        followed.follow(nodes, kept, {NodeListChange::Kind::changed, {i}});
        const Plan fresh(nodes, NodeIndex(nodes));
        const QStringList expected = describe(nodes, fresh);
        ASSERT_EQ(describe(nodes, followed), expected) << step;
        ASSERT_EQ(describe(nodes, Plan(nodes, kept)), expected) << step;
        ASSERT_EQ(followed.criticalPath(), fresh.criticalPath()) << step;
    }
}

// ---- The plan in words

TEST(PlanReport, ReadyNodesComeCriticalFirstThenByStartDate)
{
    const Planned p({{"late", {}, false, "2027-05-01", "2027-05-01"},
                     {"undated"},
                     {"long", {}, false, "2027-06-01", "2027-06-30"},
                     {"early", {}, false, "2027-04-01", "2027-04-01"}});
    const PlanReport report(p.nodes, p.plan);
    QStringList ready;
    for (const PlanReport::Entry &entry : report.ready.entries)
        ready.append(entry.text);
    EXPECT_EQ(ready, QStringList({QStringLiteral("long"), QStringLiteral("early"),
                                  QStringLiteral("late"), QStringLiteral("undated")}));
    EXPECT_EQ(report.ready.heading, QStringLiteral("Ready (4)"));
    EXPECT_EQ(report.critical.heading, QStringLiteral("Critical path (30 days)"));
}

TEST(PlanReport, ALoopNamesAtMostSixShortenedTitles)
{
    const QString longTitle(45, u'x');
    EXPECT_EQ(PlanReport::loopText({QStringLiteral("A"), longTitle, QStringLiteral("A")}),
              QStringLiteral("A \u2192 ") + QString(40, u'x') + QStringLiteral("\u2026 \u2192 A"));
    QList<QString> round;
    for (char c = 'A'; c <= 'H'; ++c)
        round.append(QString(QChar::fromLatin1(c)));
    round.append(QStringLiteral("A"));
    EXPECT_EQ(PlanReport::loopText(round),
              QStringLiteral("A \u2192 B \u2192 C \u2192 D \u2192 E \u2192 F \u2192 \u2026"));
}

} // namespace
