#pragma once

#include "rules/plan.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>

class QPainter;

namespace nodara {

// What the plan looks like on the canvas when the user asks to see it: the critical path's
// arrows thick in the accent colour, the arrows inside a loop in the error colour (both over the
// ordinary connections, under the cards), and a small mark on the top-right corner of each card
// that is not done (ready: an outlined circle; blocked: a lock). The title runs up to the
// content's edge 12 units in, so the mark, centred just past the card's corner, covers nothing.
// The painter's world transform is the canvas's.
class PlanMarksPainter {
public:
    static constexpr double kCriticalLineWidth = 6.0;
    static constexpr double kLoopLineWidth = 4.0;
    static constexpr double kMarkRadius = 9.0;
    // The mark's centre from the card box's top-right corner (the box lies inside the card's
    // footprint, NodeCardLayout::kMargin in from the node's position).
    static constexpr QPointF kMarkOffset{-2.0, 2.0};
    static QPointF markCentre(QPointF cardPosition);

    // `positions`: each node's effective position, by node index of the plan's list.
    PlanMarksPainter(const Plan &plan, const QList<QPointF> &positions);

    // The critical and loop arrows that can show in `visible` (null: everywhere).
    void paintArrows(QPainter &painter, const QRectF &visible = QRectF()) const;
    // The marks of these cards (done ones have none).
    void paintMarks(QPainter &painter, const QList<int> &cards) const;

private:
    void paintArrow(QPainter &painter, const QRectF &visible, int prerequisite, int dependent,
                    const QColor &color, double width) const;

    const Plan &m_plan;
    const QList<QPointF> &m_positions;
};

} // namespace nodara
