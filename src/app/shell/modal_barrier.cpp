/*
 * Lays a backdrop over its parent, puts a dialog's content or a bottom sheet on it, and keeps the
 * mouse, wheel and key events that reach it from going further. The constructor starts a fade that
 * repaints the backdrop and, for a sheet, a rise that moves it. The rise, drags, resizes and
 * layout changes all end in placeContent(), which works out the geometry afresh from the current
 * state. The layer does not close itself: it emits dismissRequested() and leaves hiding and
 * deletion to its owner.
 */
#include "shell/modal_barrier.h"

#include "shell/bottom_sheet.h"
#include "shell/delays.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QVariantAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace nodara {

namespace {

constexpr int kSheetTopGap = 48;

} // namespace

// The focused widget is read before this layer can take the focus, so the owner can give it back
// on closing.
ModalBarrier::ModalBarrier(QWidget *content, DialogOptions options, QWidget *parent,
                           Presentation presentation)
    : QWidget(parent), m_content(content), m_options(std::move(options)),
      m_previousFocus(QApplication::focusWidget())
{
    // Qt then fills no background, and the screen behind shows through the translucent colour.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(presentation == Presentation::sheet ? QStringLiteral("Sheet")
                                                          : QStringLiteral("Dialog"));
    if (presentation == Presentation::sheet) {
        m_sheet = new BottomSheet(content, this);
        m_sheet->installEventFilter(this);
        m_sheet->show();
        connect(m_sheet, &BottomSheet::dragMoved, this, [this](int offset) {
            m_dragOffset = offset;
            placeContent();
        });
        connect(m_sheet, &BottomSheet::dragReleased, this, &ModalBarrier::endSheetDrag);

        // The first placement must put the sheet's top at the bottom edge; the member's default of
        // 1 would show it fully risen at once.
        m_riseProgress = 0;
        m_rise = new QVariantAnimation(this);
        m_rise->setStartValue(0.0);
        m_rise->setEndValue(1.0);
        m_rise->setDuration(Delays::animation(sheetRiseMs));
        // The standard decelerate curve: fast out of the bottom edge, settling in place.
        QEasingCurve decelerate(QEasingCurve::BezierSpline);
        decelerate.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
        m_rise->setEasingCurve(decelerate);
        connect(m_rise, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_riseProgress = value.toReal();
            placeContent();
        });
    } else if (m_content) {
        m_content->setParent(this);
        m_content->installEventFilter(this);
        m_content->show();
    }

    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(Delays::animation(m_options.fadeInMs));
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_backdropOpacity = value.toReal();
        update();
    });
    Delays::start(m_fade);
    if (m_rise)
        Delays::start(m_rise);
}

// Child widgets are destroyed by the base class after this body, so the sheet can still be reached
// here.
ModalBarrier::~ModalBarrier()
{
    if (QWidget *widget = placed())
        widget->removeEventFilter(this);
}

// Null for a dialog whose content was deleted elsewhere, so callers check the result.
QWidget *ModalBarrier::placed() const
{
    if (m_sheet)
        return m_sheet;
    return m_content;
}

void ModalBarrier::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor color = m_options.barrierColor;
    // The fade scales the colour's own alpha: at half opacity and progress 0.5 the backdrop is
    // painted at 0.25.
    color.setAlphaF(color.alphaF() * m_backdropOpacity);
    painter.fillRect(rect(), color);
}

void ModalBarrier::resizeEvent(QResizeEvent *)
{
    placeContent();
}

void ModalBarrier::placeContent()
{
    if (m_sheet) {
        const QSize hint = m_sheet->sizeHint();
        const int sheetWidth = std::min(BottomSheet::maxWidth, width());
        // A strip of the backdrop stays above the tallest sheet, to click it away.
        const int sheetHeight = std::min(hint.height(), height() - kSheetTopGap);
        // In a layer 800 high, a sheet of 400 has its top at 700 when a quarter risen and at 400
        // at rest; a drag of 50 moves it to 450. Negative offsets count as 0, so it cannot be
        // pulled above its resting place.
        const int top = height() - qRound(sheetHeight * m_riseProgress) + std::max(0, m_dragOffset);
        m_sheet->setGeometry((width() - sheetWidth) / 2, top, sheetWidth, sheetHeight);
        return;
    }
    if (!m_content)
        return;
    // A plain widget without a layout has an invalid hint; its present size is used then.
    QSize size = m_content->sizeHint().expandedTo(m_content->minimumSizeHint());
    if (!size.isValid())
        size = m_content->size();
    size = size.boundedTo(this->size());
    m_content->setGeometry(
        QStyle::alignedRect(layoutDirection(), m_options.alignment, size, rect()));
}

void ModalBarrier::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Presses on the content that the content did not take arrive here too; they never dismiss.
    const QPoint at = event->position().toPoint();
    m_pressOnBackdrop = !(placed() && placed()->geometry().contains(at));
}

void ModalBarrier::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Only a click that began and ended on the backdrop itself dismisses.
    const QPoint at = event->position().toPoint();
    // The mouse stays grabbed during a press, so a release can lie outside this widget; rect()
    // rules that out.
    const bool onBackdrop = !(placed() && placed()->geometry().contains(at)) && rect().contains(at);
    if (m_options.dismissible && m_pressOnBackdrop && onBackdrop)
        emit dismissRequested();
    m_pressOnBackdrop = false;
}

// The base class would treat a double click as another press, and its release would then ask for
// dismissal a second time.
void ModalBarrier::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void ModalBarrier::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void ModalBarrier::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_options.dismissible)
        emit dismissRequested();
    // Keys that the content ignores travel up to this widget; accepting them stops them from
    // reaching the parent.
    event->accept();
}

bool ModalBarrier::eventFilter(QObject *watched, QEvent *event)
{
    // The content's size may change after it was shown (text laid out, fields added).
    if (watched == placed() && event->type() == QEvent::LayoutRequest)
        placeContent();
    return QWidget::eventFilter(watched, event);
}

void ModalBarrier::endSheetDrag(int offset, qreal velocity)
{
    // For a sheet 300 high, an offset of 101 is enough and 100 is not; a fast flick counts at any
    // offset.
    const bool farEnough = m_sheet && offset > m_sheet->height() / 3;
    if (m_options.dismissible && (farEnough || velocity > BottomSheet::flickVelocity)) {
        emit dismissRequested();
        return;
    }
    // Reached only when the sheet stays open: it goes back to rest. A dismissed sheet keeps its
    // offset, so it does not jump up before it closes.
    m_dragOffset = 0;
    placeContent();
}

} // namespace nodara
