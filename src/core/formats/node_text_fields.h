#pragma once

#include "model/node_model.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace nodara {

// The labelled lines that carry a node's goal, dates, tags, done mark and links in plain text (a
// JSON Canvas card, an outline's note), in one fixed form that reading gives back exactly:
//   Goal: <text>
//   Start: <ISO date-time>      End: <ISO date-time>
//   Tags: <tag>, <tag>          (a "," or "\" inside a tag is escaped with "\")
//   Done: yes                   (a node marked as done)
//   Link: <link>                (one line per link)
// Each value escapes "\" as "\\" and a line break as "\n", so a value is always one line.
class NodeTextFields {
public:
    static constexpr QLatin1StringView kGoal{"Goal: "};
    static constexpr QLatin1StringView kStart{"Start: "};
    static constexpr QLatin1StringView kEnd{"End: "};
    static constexpr QLatin1StringView kTags{"Tags: "};
    static constexpr QLatin1StringView kDone{"Done: yes"};
    static constexpr QLatin1StringView kLink{"Link: "};

    // The lines of the node's set fields, in the order above; none for a node without them.
    static QStringList lines(const NodeModel &node);
    // The same lines joined by line breaks; empty for a node without them.
    static QString labelledText(const NodeModel &node);

    // A card's text: "# " and the title, then the body, then a blank line and the labelled lines.
    static QString cardText(const NodeModel &node);

    // Reads a card's text into the node's title, body, goal, dates, tags and links. The first
    // line less leading "#" and spaces is the title; a last paragraph made only of labelled
    // lines gives the fields; everything else is the body. (So a body whose own last paragraph
    // is made only of labelled lines reads back as fields when the node had none.)
    static void readCardText(QStringView text, NodeModel &node);

private:
    // Whether every line is a labelled line; if so, applies them to the node.
    static bool readLines(const QList<QStringView> &lines, NodeModel &node);
};

} // namespace nodara
