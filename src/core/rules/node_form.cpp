#include "node_form.h"

#include "web_address.h"

namespace nodara {

NodeFormFields NodeForm::initialFields(quint32 newColor) const
{
    NodeFormFields fields;
    if (!m_node) {
        fields.color = newColor;
        return fields;
    }
    const NodeModel &node = *m_node;
    fields.title = node.title();
    fields.goal = node.goal().value_or(QString());
    fields.content = node.body();
    fields.tags = node.tags();
    fields.color = node.color();
    fields.startDate = node.startDate();
    fields.endDate = node.endDate();
    fields.dependencies = node.dependencies();
    fields.fileLinks = node.links();
    // A first link the URL field would refuse stays among the others, so that saving the form
    // unchanged keeps it.
    if (!node.links().isEmpty() && isCompleteWebAddress(node.links().first())) {
        fields.url = node.links().first();
        fields.fileLinks.removeAll(fields.url);
    }
    return fields;
}

NodeFormErrors NodeForm::validate(const NodeFormFields &fields)
{
    NodeFormErrors errors;
    if (fields.title.trimmed().isEmpty())
        errors.title = QStringLiteral("Title is required");
    if (fields.content.trimmed().isEmpty())
        errors.content = QStringLiteral("Content is required");
    const QString url = fields.url.trimmed();
    if (!url.isEmpty() && !isCompleteWebAddress(url))
        errors.url = QStringLiteral("Please enter a valid URL starting with http:// or https://");
    return errors;
}

std::variant<NodeModel, NodeFormErrors> NodeForm::submit(const NodeFormFields &fields,
                                                         const IdTaken &taken) const
{
    const NodeFormErrors errors = validate(fields);
    if (!errors.passes())
        return errors;

    NodeModel node;
    node.setId(m_node ? m_node->id() : freshId(taken));
    node.setTitle(fields.title.trimmed());
    node.setBody(fields.content.trimmed());
    node.setPosition(m_position);
    node.setColor(fields.color);
    // Nodes ticked while the switch was on count only while it still is.
    node.setDependencies(m_node || fields.initialConnection ? fields.dependencies
                                                            : QList<QString>());
    node.setTags(fields.tags);
    QList<QString> links;
    const QString url = fields.url.trimmed();
    if (!url.isEmpty())
        links.append(url);
    links.append(fields.fileLinks);
    node.setLinks(links);
    const QString goal = fields.goal.trimmed();
    node.setGoal(goal.isEmpty() ? std::nullopt : std::optional<QString>(goal));
    node.setStartDate(fields.startDate);
    node.setEndDate(fields.endDate);
    // The form has no control for the completion mark: an edit keeps the user's "done".
    node.setCompleted(m_node && m_node->completed());
    return node;
}

} // namespace nodara
