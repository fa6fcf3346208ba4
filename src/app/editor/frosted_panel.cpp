#include "editor/frosted_panel.h"

#include "canvas/canvas_area.h"
#include "render/theme.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

namespace nodara {

FrostedPanel::FrostedPanel(CanvasArea *canvas, QSize boxSize, int right, int bottom)
    : QWidget(canvas), m_right(right), m_bottom(bottom)
{
    // The tint is transparent: what shows around the box is the canvas, blurred by the canvas
    // area itself as it paints its frame.
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::ArrowCursor);
    // Clicks and wheel turns on the panel stop here: the canvas underneath never sees them.
    setAttribute(Qt::WA_NoMousePropagation);
    setFixedSize(boxSize + QSize(2 * kMargin, 2 * kMargin));
    canvas->addFrostedPanel(this, kRadius, kBlurSigma);
    canvas->installEventFilter(this);
    place();
}

QRect FrostedPanel::boxRect() const
{
    return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QRect FrostedPanel::insideRect() const
{
    return boxRect().adjusted(kBoxBorderWidth, kBoxBorderWidth, -kBoxBorderWidth,
                              -kBoxBorderWidth);
}

void FrostedPanel::place()
{
    const QWidget *canvas = parentWidget();
    move(canvas->width() - m_right - width(), canvas->height() - m_bottom - height());
}

bool FrostedPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void FrostedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::black30);
    painter.drawRoundedRect(box, kBoxRadius, kBoxRadius);
    // The border lies inside the box.
    const qreal half = kBoxBorderWidth / 2.0;
    painter.setPen(QPen(Theme::white30, kBoxBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(half, half, -half, -half), kBoxRadius - half,
                            kBoxRadius - half);
}

} // namespace nodara
