#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

namespace nodara {

// The editor's selected node ids, in the order they were selected: one object shared by the
// canvas (which draws and changes it), the side bar (which highlights and sets it) and the
// editor's commands (which act on it). It holds ids only: a node removed from the map stays
// selected until the selection is replaced.
class NodeSelection : public QObject {
    Q_OBJECT

public:
    explicit NodeSelection(QObject *parent = nullptr);

    const QList<QString> &ids() const { return m_order; }
    bool contains(const QString &id) const { return m_ids.contains(id); }
    const QSet<QString> &idSet() const { return m_ids; }
    bool isEmpty() const { return m_order.isEmpty(); }

    // The ids in the given order, each once; signals only when the order differs.
    void replace(const QList<QString> &ids);
    // Adds the id at the end, or takes it out.
    void toggle(const QString &id);
    void clear() { replace({}); }

signals:
    void changed();

private:
    QList<QString> m_order;
    QSet<QString> m_ids;
};

} // namespace nodara
