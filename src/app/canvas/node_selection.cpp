/*
 * Keeps the selected ids twice, as a list for their order and as a set for quick lookup; replace()
 * and toggle() update both before emitting changed().
 */
#include "canvas/node_selection.h"

#include <utility>

namespace nodara {

NodeSelection::NodeSelection(QObject *parent) : QObject(parent) {}

void NodeSelection::replace(const QList<QString> &ids)
{
    QList<QString> order;
    QSet<QString> set;
    order.reserve(ids.size());
    set.reserve(ids.size());
    for (const QString &id : ids) {
        if (!set.contains(id)) {
            set.insert(id);
            order.append(id);
        }
    }
    // Order counts: the same ids in another sequence are a change.
    if (order == m_order)
        return;
    m_order = std::move(order);
    m_ids = std::move(set);
    emit changed();
}

void NodeSelection::toggle(const QString &id)
{
    if (m_ids.remove(id)) {
        m_order.removeOne(id);
    } else {
        m_ids.insert(id);
        m_order.append(id);
    }
    emit changed();
}

} // namespace nodara
