#include "shell/modal_barrier.h"

#include "shell/delays.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

namespace nodara {

ModalBarrier::ModalBarrier(QWidget *content, DialogOptions options, QWidget *parent)
    : QWidget(parent), m_content(content), m_options(std::move(options)),
      m_previousFocus(QApplication::focusWidget())
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Dialog"));
    if (m_content) {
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
}

ModalBarrier::~ModalBarrier()
{
    if (m_content)
        m_content->removeEventFilter(this);
}

void ModalBarrier::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor color = m_options.barrierColor;
    color.setAlphaF(color.alphaF() * m_backdropOpacity);
    painter.fillRect(rect(), color);
}

void ModalBarrier::resizeEvent(QResizeEvent *)
{
    placeContent();
}

void ModalBarrier::placeContent()
{
    if (!m_content)
        return;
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
    m_pressOnBackdrop = !(m_content && m_content->geometry().contains(at));
}

void ModalBarrier::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Only a click that began and ended on the backdrop itself dismisses.
    const QPoint at = event->position().toPoint();
    const bool onBackdrop =
        !(m_content && m_content->geometry().contains(at)) && rect().contains(at);
    if (m_options.dismissible && m_pressOnBackdrop && onBackdrop)
        emit dismissRequested();
    m_pressOnBackdrop = false;
}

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
    event->accept();
}

bool ModalBarrier::eventFilter(QObject *watched, QEvent *event)
{
    // The content's size may change after it was shown (text laid out, fields added).
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        placeContent();
    return QWidget::eventFilter(watched, event);
}

} // namespace nodara
