/*
 * Stacks three labels on a card and keeps its number and accessible name in step. The constructor
 * builds the labels, then sends the first count through setCount, which does the updating from
 * then on.
 */
#include "dashboard/statistics_card.h"

#include "render/theme.h"
#include "shell/widget_style.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

namespace nodara {

StatisticsCard::StatisticsCard(const QString &heading, const QString &subtitle, QWidget *parent)
    : QFrame(parent)
{
    setProperty("role", QStringLiteral("card"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(6);

    m_heading =
        WidgetStyle::label(heading, Theme::textFont(headingPixelSize, QFont::Bold), Theme::white, this);
    m_countLabel = WidgetStyle::label(QString(), Theme::textFont(countPixelSize, QFont::DemiBold),
                                Theme::white, this);
    m_subtitle = WidgetStyle::label(subtitle, Theme::textFont(subtitlePixelSize), Theme::grey, this);
    layout->addWidget(m_heading);
    layout->addWidget(m_countLabel);
    layout->addWidget(m_subtitle);
    // Must follow the creation of the labels, since setCount reads the heading and writes the
    // count label. m_count starts at -1, so this 0 passes the equality check and the card shows
    // "0" at once.
    setCount(0);
}

void StatisticsCard::setCount(qsizetype count)
{
    if (count == m_count)
        return;
    m_count = count;
    m_countLabel->setText(QString::number(count));
    setAccessibleName(m_heading->text() + QLatin1String(": ") + QString::number(count));
}

QString StatisticsCard::heading() const
{
    return m_heading->text();
}

} // namespace nodara
