#pragma once

#include "welcome/onboard_page_data.h"

#include <QtWidgets/QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace nodara {

class Spinner;
class SvgImage;

// One page of the onboarding: a centred column of a small animation (on the current page
// only), the illustration, the title and the description. Leaving or becoming the current page
// dims or brightens the illustration and the description.
class OnboardPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int horizontalMargin = 24;
    static constexpr int opacityMs = 600;
    static constexpr qreal illustrationDimmed = 0.6;
    static constexpr qreal descriptionDimmed = 0.5;

    // Takes over `spinner`.
    OnboardPage(const _OnboardPageData &data, Spinner *spinner, QWidget *parent = nullptr);

    const _OnboardPageData &data() const { return m_data; }
    // Animates the opacities toward their values for the new state unless `animate` is false.
    void setCurrent(bool current, bool animate = true);
    // The illustration's height (a share of the window's) and the space kept free at the
    // bottom for the controls laid over the page.
    void setIllustrationHeight(int height);
    void setBottomInset(int inset);

    Spinner *spinner() const { return m_spinner; }
    SvgImage *illustration() const { return m_illustration; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *descriptionLabel() const { return m_description; }
    qreal illustrationOpacity() const;
    qreal descriptionOpacity() const;

private:
    void applyOpacities(qreal illustration, qreal description);

    _OnboardPageData m_data;
    QVBoxLayout *m_layout = nullptr;
    Spinner *m_spinner = nullptr;
    SvgImage *m_illustration = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QGraphicsOpacityEffect *m_descriptionOpacity = nullptr;
    QVariantAnimation *m_opacity = nullptr;
};

} // namespace nodara
