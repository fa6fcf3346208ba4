/*
 * Builds one page as a vertical column between two equal stretches and fades two of its parts.
 * setCurrent() picks a pair of target opacities and either applies it at once or runs one
 * animation whose QPointF carries the illustration's opacity in x and the description's in y. Both
 * routes end in applyOpacities(), and the illustration and the effect hold the values that the
 * next animation starts from.
 */
#include "welcome/onboard_page.h"

#include "render/assets.h"
#include "render/theme.h"
#include "shell/delays.h"
#include "shell/spinner.h"
#include "shell/svg_image.h"
#include "shell/widget_style.h"

#include <QtCore/QVariantAnimation>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace nodara {

namespace {

constexpr int kTitlePixelSize = 30;
constexpr int kDescriptionPixelSize = 16;
// Line height 1.5 of the description's size.
constexpr int kDescriptionLineHeight = 24;
constexpr int kSpinnerGap = 24;
constexpr int kIllustrationGap = 40;
constexpr int kTitleGap = 16;

// The text is escaped so that a "<" or "&" in it shows as typed, and it goes in last so that a
// "%1" inside it is not taken for a place marker.
QString descriptionHtml(const QString &text)
{
    return QStringLiteral("<div style=\"line-height:%1px;\">%2</div>")
        .arg(kDescriptionLineHeight)
        .arg(text.toHtmlEscaped());
}

} // namespace

OnboardPage::OnboardPage(const _OnboardPageData &data, Spinner *spinner, QWidget *parent)
    : QWidget(parent), m_data(data), m_spinner(spinner)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(horizontalMargin, 0, horizontalMargin, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);

    // The animation keeps its room while hidden so that the column does not jump when the page
    // becomes current.
    QSizePolicy keepRoom = m_spinner->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_spinner->setSizePolicy(keepRoom);
    // Adding the spinner to the page's layout makes the page its parent, so the page deletes it.
    m_layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_layout->addSpacing(kSpinnerGap);

    m_illustration = new SvgImage(Assets::path(data.image), this);
    m_illustration->setAccessibleName(data.title);
    m_layout->addWidget(m_illustration);
    m_layout->addSpacing(kIllustrationGap);

    m_title = new QLabel(data.title, this);
    QFont titleFont = Theme::textFont(kTitlePixelSize, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    WidgetStyle::setTextColor(m_title, Theme::white);
    m_layout->addWidget(m_title);
    m_layout->addSpacing(kTitleGap);

    m_description = new QLabel(this);
    m_description->setTextFormat(Qt::RichText);
    m_description->setText(descriptionHtml(data.description));
    // A screen reader gets the plain text, without the markup that text() holds.
    m_description->setAccessibleName(data.description);
    m_description->setFont(Theme::textFont(kDescriptionPixelSize));
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setWordWrap(true);
    WidgetStyle::setTextColor(m_description, Theme::greyLight);
    // A QLabel has no opacity of its own, so an effect supplies it; the label owns the effect once
    // it is set.
    m_descriptionOpacity = new QGraphicsOpacityEffect(m_description);
    m_description->setGraphicsEffect(m_descriptionOpacity);
    m_layout->addWidget(m_description);
    m_layout->addStretch(1);

    m_opacity = new QVariantAnimation(this);
    connect(m_opacity, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const QPointF pair = value.toPointF();
        applyOpacities(pair.x(), pair.y());
    });

    // Comes last because setCurrent() uses the spinner, both faded parts and the animation.
    setCurrent(false, false);
}

void OnboardPage::setCurrent(bool current, bool animate)
{
    m_spinner->setVisible(current);
    const QPointF target(current ? 1.0 : illustrationDimmed, current ? 1.0 : descriptionDimmed);
    // Stopped before the opacities are read, so a change halfway goes on from what is on screen:
    // an illustration caught at 0.8 on its way to 0.6 brightens again from 0.8.
    m_opacity->stop();
    const int duration = animate ? Delays::animation(opacityMs) : 0;
    if (duration <= 0) {
        applyOpacities(target.x(), target.y());
        return;
    }
    m_opacity->setStartValue(QPointF(illustrationOpacity(), descriptionOpacity()));
    m_opacity->setEndValue(target);
    m_opacity->setDuration(duration);
    m_opacity->start();
}

void OnboardPage::applyOpacities(qreal illustration, qreal description)
{
    m_illustration->setOpacity(illustration);
    m_descriptionOpacity->setOpacity(description);
}

qreal OnboardPage::illustrationOpacity() const
{
    return m_illustration->opacity();
}

qreal OnboardPage::descriptionOpacity() const
{
    return m_descriptionOpacity->opacity();
}

void OnboardPage::setIllustrationHeight(int height)
{
    m_illustration->setFixedHeight(qMax(0, height));
}

void OnboardPage::setBottomInset(int inset)
{
    // The larger bottom margin shrinks the room the two stretches share, so the column centres
    // itself above the controls.
    m_layout->setContentsMargins(horizontalMargin, 0, horizontalMargin, qMax(0, inset));
}

} // namespace nodara
