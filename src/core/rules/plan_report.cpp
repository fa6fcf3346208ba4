/*
 * Turns a computed plan and its node list into finished lines, then prints them as text or JSON.
 * The constructor does the work: it goes through the plan section by section, resolves node
 * indices to titles and stores the strings. After that, text() and json() read only the report's
 * own members, so neither needs the plan or the nodes again. Plan indices are positions in the
 * node list, so both arguments must describe the same nodes in the same order.
 */
#include "rules/plan_report.h"

#include "model/json_writer.h"

#include <algorithm>
#include <numeric>

namespace nodara {

namespace {

const QString kArrow = QStringLiteral(" \u2192 ");
const QString kDash = QStringLiteral(" \u2014 ");
const QString kEllipsis = QStringLiteral("\u2026");

// Trimming after the cut avoids a gap before the ellipsis when the cut falls just behind a space.
// A title of exactly 40 characters stays whole; one of 41 becomes its first 40, trimmed, plus the
// ellipsis.
QString shortened(const QString &title)
{
    if (title.size() <= PlanReport::kTitleLength)
        return title;
    return title.left(PlanReport::kTitleLength).trimmed() + kEllipsis;
}

// Keeps the order of the indices, repeats included. Each index must lie inside the node list,
// because at() does not recover from one that is out of range.
QList<QString> titlesOf(const QList<NodeModel> &nodes, const QList<int> &indices)
{
    QList<QString> titles;
    titles.reserve(indices.size());
    for (int i : indices)
        titles.append(nodes.at(i).title());
    return titles;
}

} // namespace

QString PlanReport::loopText(const QList<QString> &titles)
{
    QList<QString> named;
    for (qsizetype i = 0; i < titles.size() && i < kNamedInLoop; ++i)
        named.append(shortened(titles.at(i)));
    // Eight titles give six names and one ellipsis, so the closing title of a long loop is not
    // shown.
    if (titles.size() > kNamedInLoop)
        named.append(kEllipsis);
    return named.join(kArrow);
}

PlanReport::PlanReport(const QList<NodeModel> &nodes, const Plan &plan)
{
    const int count = int(plan.size());

    // Critical nodes are left out here because they are put in front from criticalPath() below;
    // collecting them twice would list them twice.
    QList<int> readyNodes;
    for (int i = 0; i < count; ++i) {
        if (plan.status(i) == Plan::Status::ready && !plan.isCritical(i))
            readyNodes.append(i);
    }
    // The stable sort is what keeps file order among nodes with the same start instant and among
    // those without a date.
    std::stable_sort(readyNodes.begin(), readyNodes.end(), [&](int a, int b) {
        const std::optional<DateTime> &x = nodes.at(a).startDate();
        const std::optional<DateTime> &y = nodes.at(b).startDate();
        // With a date missing, a goes first only if it alone has one. Two undated nodes compare as
        // equal in both directions, which the sort needs for a consistent order.
        if (!x || !y)
            return bool(x) && !y;
        return x->microsecondsSinceEpoch() < y->microsecondsSinceEpoch();
    });
    // Walks the chain rather than the node list, so chain order survives and start dates play no
    // part among critical nodes.
    QList<int> criticalReady;
    for (int i : plan.criticalPath()) {
        if (plan.status(i) == Plan::Status::ready)
            criticalReady.append(i);
    }
    // With ready critical nodes 4 and 2 in the chain and others sorted as 1, 0, the section reads
    // 4, 2, 1, 0.
    readyNodes = criticalReady + readyNodes;
    for (int i : readyNodes)
        ready.entries.append({i, nodes.at(i).title(), nodes.at(i).title(), {}});
    // Each heading is built after its entries, since the count is the list's size at that moment.
    ready.heading = QStringLiteral("Ready (%1)").arg(ready.entries.size());

    for (int i = 0; i < count; ++i) {
        if (plan.status(i) != Plan::Status::blocked)
            continue;
        // The titles go into the line and also into others, from which json() writes them as a
        // separate array.
        const QList<QString> waitingFor = titlesOf(nodes, plan.blockers(i));
        blocked.entries.append({i, nodes.at(i).title(),
                                nodes.at(i).title() + kDash + QStringLiteral("waiting for ") +
                                    waitingFor.join(QStringLiteral(", ")),
                                waitingFor});
    }
    blocked.heading = QStringLiteral("Blocked (%1)").arg(blocked.entries.size());

    // Status is not tested here, so a critical node that is ready appears in this section and
    // under Ready.
    for (int i : plan.criticalPath())
        critical.entries.append({i, nodes.at(i).title(), nodes.at(i).title(), {}});
    criticalDays = plan.criticalDays();
    critical.heading = QStringLiteral("Critical path (%1 days)").arg(criticalDays);

    // Each entry stands for the node that starts too early, not for its prerequisite. A node in
    // conflict with two prerequisites gets two entries.
    for (const Plan::Conflict &conflict : plan.dateConflicts()) {
        const QString &before = nodes.at(conflict.prerequisite).title();
        conflicts.entries.append({conflict.node,
                                  nodes.at(conflict.node).title(),
                                  nodes.at(conflict.node).title() + kDash +
                                      QStringLiteral("starts before ") + before +
                                      QStringLiteral(" ends"),
                                  {before}});
    }
    conflicts.heading = QStringLiteral("Date conflicts (%1)").arg(conflicts.entries.size());

    // The index g addresses the same loop in loopGroups() and loopCycle(). A group must hold at
    // least one node for first() to be valid.
    for (int g = 0; g < plan.loopGroups().size(); ++g) {
        const QList<QString> round = titlesOf(nodes, plan.loopCycle(g));
        const int first = plan.loopGroups().at(g).first();
        // Only the line is shortened; others keeps the full titles, and json() writes those.
        loops.entries.append({first, nodes.at(first).title(), loopText(round), round});
    }
    loops.heading = QStringLiteral("Loops (%1)").arg(loops.entries.size());
}

std::string PlanReport::text() const
{
    QString out;
    // An empty section still prints its heading, such as "Ready (0)".
    for (const Section *section : sections()) {
        out += section->heading + u'\n';
        for (const Entry &entry : section->entries)
            out += QStringLiteral("  ") + entry.text + u'\n';
    }
    return out.toStdString();
}

std::string PlanReport::json() const
{
    std::string out;
    JsonWriter writer(out);
    const auto titles = [&](const QList<QString> &list) {
        writer.beginArray();
        for (const QString &title : list)
            writer.string(title);
        writer.endArray();
    };
    writer.beginObject();
    writer.key("ready");
    writer.beginArray();
    // For ready and critical entries the text is the bare title, so no separate title key is
    // needed.
    for (const Entry &entry : ready.entries)
        writer.string(entry.text);
    writer.endArray();
    writer.key("blocked");
    writer.beginArray();
    for (const Entry &entry : blocked.entries) {
        writer.beginObject();
        writer.key("title");
        writer.string(entry.title);
        writer.key("waitingFor");
        titles(entry.others);
        writer.endObject();
    }
    writer.endArray();
    writer.key("criticalPath");
    writer.beginObject();
    writer.key("days");
    writer.integer(criticalDays);
    writer.key("nodes");
    writer.beginArray();
    for (const Entry &entry : critical.entries)
        writer.string(entry.text);
    writer.endArray();
    writer.endObject();
    writer.key("dateConflicts");
    writer.beginArray();
    for (const Entry &entry : conflicts.entries) {
        writer.beginObject();
        writer.key("title");
        writer.string(entry.title);
        writer.key("startsBefore");
        // The constructor stores exactly one prerequisite title here; value(0) would give an empty
        // string for an empty list instead of failing.
        writer.string(entry.others.value(0));
        writer.endObject();
    }
    writer.endArray();
    writer.key("loops");
    writer.beginArray();
    for (const Entry &entry : loops.entries)
        titles(entry.others);
    writer.endArray();
    writer.endObject();
    out += '\n';
    return out;
}

} // namespace nodara
