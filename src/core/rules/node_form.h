#pragma once

#include "model/date_time.h"
#include "model/node_model.h"
#include "rules/fresh_id.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>

#include <optional>
#include <variant>

namespace nodara {

// What the node editor's controls hold, as text and values.
struct NodeFormFields {
    QString title;
    QString goal;
    QString content;
    QString url;
    QList<QString> tags;
    quint32 color = 0;
    // The links listed under the URL field, in order: files, folders, and web addresses the URL
    // field did not take.
    QList<QString> fileLinks;
    std::optional<DateTime> startDate;
    std::optional<DateTime> endDate;
    // A new node's "Create Initial Connection" switch; an edit always keeps its dependencies.
    bool initialConnection = false;
    // The ticked nodes' ids, in the order they were ticked.
    QList<QString> dependencies;
};

// The messages shown under the fields; an empty one passes.
struct NodeFormErrors {
    QString title;
    QString content;
    QString url;

    bool passes() const { return title.isEmpty() && content.isEmpty() && url.isEmpty(); }
    bool operator==(const NodeFormErrors &) const = default;
};

// The node editor's rules without its widgets: what a form opened for a new node or on an
// existing one starts with, which fields pass, and the whole node a passing form makes (the
// editor builds whole records, it never patches the one it edits).
class NodeForm {
public:
    // A new node at `position` (canvas units).
    explicit NodeForm(QPointF position) : m_position(position) {}
    // An edit of `node`.
    explicit NodeForm(NodeModel node) : m_position(node.position()), m_node(std::move(node)) {}

    bool isEditMode() const { return m_node.has_value(); }
    // The node being edited; none in create mode.
    const std::optional<NodeModel> &node() const { return m_node; }

    // What the controls show on opening. A new node starts empty with `newColor`. An edited node
    // shows its values; its first link goes to the URL field when the field would accept it,
    // and then every copy of it leaves the file links.
    NodeFormFields initialFields(quint32 newColor) const;

    // The messages for the fields as they are: title and content must not be blank, and a URL
    // that is not blank must be a complete web address.
    static NodeFormErrors validate(const NodeFormFields &fields);

    // The node the fields make, or the messages that block it. Texts are trimmed, a blank goal
    // is absent, the trimmed URL comes first in the links. A new node gets a fresh id that is
    // not `taken` and is not completed; an edited node keeps its id, place and completion.
    std::variant<NodeModel, NodeFormErrors> submit(const NodeFormFields &fields,
                                                   const IdTaken &taken) const;

private:
    QPointF m_position;
    std::optional<NodeModel> m_node;
};

} // namespace nodara
