#pragma once

#include <QtWidgets/QFrame>

class QLabel;

namespace nodara {

// One of the dashboard's statistics: a heading, a count and a grey subtitle on a rounded card.
class StatisticsCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int radius = 12;
    static constexpr int headingPixelSize = 16;
    static constexpr int countPixelSize = 24;
    static constexpr int subtitlePixelSize = 14;

    StatisticsCard(const QString &heading, const QString &subtitle, QWidget *parent = nullptr);

    void setCount(qsizetype count);
    qsizetype count() const { return m_count; }

private:
    QString heading() const;
    QLabel *countLabel() const { return m_countLabel; }

    QLabel *m_heading = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_subtitle = nullptr;
    qsizetype m_count = -1;
};

} // namespace nodara
