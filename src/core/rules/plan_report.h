#pragma once

#include "model/node_model.h"
#include "rules/plan.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <string>

namespace nodara {

// The plan in words, as the Plan panel lists it and `nodara-file plan` prints it: five sections,
// each a heading with its count and one entry per node, conflict or loop.
struct PlanReport {
    struct Entry {
        // The node the entry stands for (a loop's: its first node).
        int node = -1;
        // The node's title, and the entry's whole line.
        QString title;
        QString text;
        // For a blocked node: its open blockers' titles; for a conflict: the prerequisite's;
        // for a loop: the titles round it.
        QList<QString> others;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    struct Section {
        QString heading;
        QList<Entry> entries;
    };

    // Ready: critical nodes first (in chain order), then by start date (undated last), then in
    // file order. Blocked, conflicts and loops in file order; the critical path in chain order.
    Section ready;
    Section blocked;
    Section critical;
    Section conflicts;
    Section loops;
    qint64 criticalDays = 0;

    PlanReport(const QList<NodeModel> &nodes, const Plan &plan);

    QList<const Section *> sections() const
    {
        return {&ready, &blocked, &critical, &conflicts, &loops};
    }
    // The sections as plain text: each heading at the start of its line, each entry on a line
    // of its own indented by two spaces.
    std::string text() const;
    // The same as one JSON object.
    std::string json() const;

    // "A → B → A": the titles round a loop, each shortened past 40 characters, at most six
    // named (the rest an ellipsis).
    static QString loopText(const QList<QString> &titles);
    static constexpr int kTitleLength = 40;
    static constexpr int kNamedInLoop = 6;
};

} // namespace nodara
