#pragma once

#include "rules/viewport_transform.h"

#include <QtCore/QPointF>

#include <optional>

namespace nodara {

// Whether the pointer has gone at least `distance` from `from` to `to` (view pixels).
bool hasTravelled(QPointF from, QPointF to, double distance);

// A press that turns into a drag once the pointer has gone the drag threshold from it; until
// then it is a click.
class PointerDrag {
public:
    PointerDrag(QPointF pressPosition, double threshold);

    // How far to move what is dragged (canvas units) for the pointer now at `viewPosition`, or
    // nothing while the press is still a click. The first step counts the whole way from the
    // press, so that what is dragged stays under the pointer.
    std::optional<QPointF> step(QPointF viewPosition, const ViewportTransform &view);
    bool isDragging() const { return m_dragging; }

private:
    QPointF m_press;
    QPointF m_last;
    double m_threshold;
    bool m_dragging = false;
};

} // namespace nodara
