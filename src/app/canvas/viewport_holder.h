#pragma once

#include "rules/viewport_transform.h"

#include <QtCore/QObject>

namespace nodara {

// The editor's viewport transform in one observable place, shared by the canvas and the panels
// around it: whoever changes it, the others follow through changed().
class ViewportHolder : public QObject {
    Q_OBJECT

public:
    explicit ViewportHolder(QObject *parent = nullptr);

    const ViewportTransform &value() const { return m_value; }
    // Replaces the transform; tells the observers only when it differs.
    void setValue(const ViewportTransform &value);

signals:
    void changed();

private:
    ViewportTransform m_value;
};

} // namespace nodara
