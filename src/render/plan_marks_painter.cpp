#include "render/plan_marks_painter.h"

#include "render/canvas_pens.h"
#include "render/connection_curve.h"
#include "render/node_card_layout.h"
#include "render/theme.h"
#include "rules/canvas_geometry.h"

#include <QtCore/QHash>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>
#include <mutex>

namespace nodara {

PlanMarksPainter::PlanMarksPainter(const Plan &plan, const QList<QPointF> &positions)
    : m_plan(plan), m_positions(positions)
{
}

QPointF PlanMarksPainter::markCentre(QPointF cardPosition)
{
    return cardPosition +
           QPointF(NodeCardLayout::kMargin + NodeCardLayout::kCardWidth, NodeCardLayout::kMargin) +
           kMarkOffset;
}

void PlanMarksPainter::paintArrows(QPainter &painter, const QRectF &visible) const
{
    if (m_plan.size() != m_positions.size())
        return;
    // No arrow is both: the chains leave out the nodes of loops.
    for (const QList<int> &group : m_plan.loopGroups()) {
        for (int dependent : group) {
            for (int prerequisite : m_plan.prerequisites(dependent)) {
                if (m_plan.isLoopArrow(prerequisite, dependent))
                    paintArrow(painter, visible, prerequisite, dependent, Theme::red,
                               kLoopLineWidth);
            }
        }
    }
    const QList<int> &path = m_plan.criticalPath();
    for (qsizetype i = 1; i < path.size(); ++i)
        paintArrow(painter, visible, path.at(i - 1), path.at(i), Theme::cyanAccent,
                   kCriticalLineWidth);
}

void PlanMarksPainter::paintArrow(QPainter &painter, const QRectF &visible, int prerequisite,
                                  int dependent, const QColor &color, double width) const
{
    const ConnectionCurve curve =
        ConnectionCurve::forNodes(m_positions.at(prerequisite), m_positions.at(dependent));
    const double reach = ConnectionCurve::kArrowLength + width;
    if (!visible.isNull() &&
        !curve.controlBounds().adjusted(-reach, -reach, reach, reach).intersects(visible))
        return;
    QPainterPath path;
    if (visible.isNull()) {
        path.moveTo(curve.p0);
        path.cubicTo(curve.p1, curve.p2, curve.p3);
    } else {
        // Only the stretches near the view: a long arrow across it is mostly out of sight.
        for (const auto &[t0, t1] : curve.spansNear(visible, width)) {
            const ConnectionCurve piece = curve.section(t0, t1);
            path.moveTo(piece.p0);
            path.cubicTo(piece.p1, piece.p2, piece.p3);
        }
    }
    CanvasPens::prepare(painter);
    painter.setPen(CanvasPens::pen(color, width));
    if (!path.isEmpty())
        painter.drawPath(path);
    if (!visible.isNull() && !visible.intersects(QRectF(curve.p3 - QPointF(reach, reach),
                                                        curve.p3 + QPointF(reach, reach))))
        return;
    // The arrowhead, filled, so the direction reads at a glance.
    const auto corners = curve.arrowhead();
    painter.setPen(CanvasPens::pen(color, 1.5));
    painter.setBrush(color);
    painter.drawPolygon(corners.data(), int(corners.size()));
    painter.setBrush(Qt::NoBrush);
}

namespace {

// One mark, centred on the point, in canvas units under the painter's transform.
void drawMark(QPainter &painter, QPointF centre, Plan::Status status)
{
    const QColor color = status == Plan::Status::ready ? Theme::green : Theme::orange;
    // A dark disc keeps the mark readable over any card colour and any canvas.
    painter.setPen(CanvasPens::pen(color, 1.5));
    painter.setBrush(Theme::panel);
    painter.drawEllipse(centre, PlanMarksPainter::kMarkRadius, PlanMarksPainter::kMarkRadius);
    painter.setBrush(Qt::NoBrush);
    if (status == Plan::Status::ready) {
        painter.setPen(CanvasPens::pen(color, 1.8));
        painter.drawEllipse(centre, 4.2, 4.2);
        return;
    }
    // A lock: a shackle over a filled body.
    painter.setPen(CanvasPens::pen(color, 1.6));
    painter.drawArc(QRectF(centre.x() - 2.8, centre.y() - 5.6, 5.6, 6.0), 0, 180 * 16);
    painter.drawLine(QPointF(centre.x() - 2.8, centre.y() - 2.6),
                     QPointF(centre.x() - 2.8, centre.y() - 0.8));
    painter.drawLine(QPointF(centre.x() + 2.8, centre.y() - 2.6),
                     QPointF(centre.x() + 2.8, centre.y() - 0.8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(centre.x() - 4.4, centre.y() - 0.8, 8.8, 6.4), 1.2, 1.2);
    painter.setBrush(Qt::NoBrush);
}

// The mark drawn once per status and device scale, then copied: stroking a few small shapes
// per card cost more than a whole pan step's copying. Its centre is the image's middle.
QImage markImage(Plan::Status status, qreal deviceScale)
{
    static std::mutex lock;
    static QHash<QPair<int, int>, QImage> images;
    // Scales a sixty-fourth apart look the same at this size.
    const QPair<int, int> key(int(status), qRound(deviceScale * 64));
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto found = images.constFind(key); found != images.cend())
        return *found;
    const int side = int(std::ceil((PlanMarksPainter::kMarkRadius + 2) * 2 * deviceScale)) | 1;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    CanvasPens::prepare(painter);
    painter.translate(side / 2.0, side / 2.0);
    painter.scale(deviceScale, deviceScale);
    drawMark(painter, QPointF(0, 0), status);
    painter.end();
    // A zoom through many scales must not keep every one.
    if (images.size() > 64)
        images.clear();
    images.insert(key, image);
    return image;
}

} // namespace

void PlanMarksPainter::paintMarks(QPainter &painter, const QList<int> &cards) const
{
    if (m_plan.size() != m_positions.size())
        return;
    const qreal deviceScale = CanvasPens::deviceScale(painter);
    if (deviceScale <= 0)
        return;
    const QImage ready = markImage(Plan::Status::ready, deviceScale);
    const QImage blocked = markImage(Plan::Status::blocked, deviceScale);
    // The canvas's transform only scales and moves: each mark lands on whole device pixels.
    const QTransform toDevice = painter.worldTransform();
    painter.save();
    painter.resetTransform();
    for (int card : cards) {
        const Plan::Status status = m_plan.status(card);
        if (status == Plan::Status::done)
            continue;
        const QImage &image = status == Plan::Status::ready ? ready : blocked;
        const QPointF centre = toDevice.map(markCentre(m_positions.at(card)));
        painter.drawImage(QPoint(qRound(centre.x() - image.width() / 2.0),
                                 qRound(centre.y() - image.height() / 2.0)),
                          image);
    }
    painter.restore();
}

} // namespace nodara
