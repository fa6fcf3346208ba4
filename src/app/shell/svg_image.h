#pragma once

#include <QtWidgets/QWidget>

class QSvgRenderer;

namespace nodara {

// A vector-graphics image drawn as large as fits while keeping its proportions, at an opacity.
// A file that is missing or unreadable draws nothing.
class SvgImage : public QWidget {
    Q_OBJECT

public:
    explicit SvgImage(const QString &file, QWidget *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer *m_renderer = nullptr;
    qreal m_opacity = 1.0;
};

} // namespace nodara
