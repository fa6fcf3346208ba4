/*
 * Loads an SVG file once, in the constructor, and draws it centred in the widget at each repaint.
 * The result of loading is not reported to the caller; paintEvent asks the renderer whether it is
 * valid.
 */
#include "shell/svg_image.h"

#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

namespace nodara {

SvgImage::SvgImage(const QString &file, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_renderer = new QSvgRenderer(this);
    m_renderer->load(file);
    m_renderer->setAspectRatioMode(Qt::KeepAspectRatio);
}

void SvgImage::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void SvgImage::paintEvent(QPaintEvent *)
{
    if (!m_renderer->isValid() || m_opacity <= 0)
        return;
    // The proportions come from the view box, or from the document's default size if the view box
    // is empty. With neither there is nothing to scale, and nothing is drawn.
    QSizeF size = m_renderer->viewBoxF().size();
    if (size.isEmpty())
        size = m_renderer->defaultSize();
    if (size.isEmpty())
        return;
    // A 200 by 100 image in a 300 by 300 widget becomes 300 by 150 and is drawn at (0, 75).
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2.0, (height() - size.height()) / 2.0,
                        size.width(), size.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_opacity);
    m_renderer->render(&painter, target);
}

} // namespace nodara
