#pragma once

#include "welcome/onboard_page_data.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QPushButton;
class QToolButton;
class QVariantAnimation;

namespace nodara {

class FilledButton;
class OnboardPage;
class PageIndicator;
class PageView;

// The first-run introduction: three pages with a page indicator and buttons to go forward,
// back or skip. Finishing or skipping records "seen_onboarding" and leads to the dashboard.
class OnboardingScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int topBarHeight = 56;
    static constexpr int pageMs = 500;
    static constexpr int fadeMs = 800;
    static constexpr int skipPauseMs = 3000;
    static constexpr int homeTransitionMs = 1000;
    static constexpr qreal illustrationShare = 0.35;
    static constexpr int bottomSideMargin = 24;
    static constexpr int bottomMargin = 30;
    static constexpr int getStartedWidth = 200;

    explicit OnboardingScreen(QWidget *parent = nullptr);
    ~OnboardingScreen() override;

    // The current page, 0 for the first.
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return int(m_pages.size()); }
    // The opacity of the "Get Started" button.
    qreal fadeValue() const { return m_fadeValue; }
    QVariantAnimation *fadeAnimation() const { return m_fade; }

    PageView *pageView() const { return m_pageView; }
    OnboardPage *page(int index) const { return m_pageWidgets.value(index); }
    PageIndicator *indicator() const { return m_indicator; }
    QToolButton *backButton() const { return m_back; }
    QPushButton *skipButton() const { return m_skip; }
    QPushButton *nextButton() const { return m_next; }
    FilledButton *getStartedButton() const { return m_getStarted; }

    void next();
    void goBack();
    void skip();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static QList<_OnboardPageData> pages();
    // The page view's curve and the "Get Started" fade's curve.
    static QEasingCurve pageCurve();
    static QEasingCurve fadeCurve();

    void onPagePositionChanged(qreal position);
    void handlePageChange();
    void rebuild(bool animate);
    void setFadeProgress(qreal linear);
    void layoutControls();

    QList<_OnboardPageData> m_pages;
    int m_currentPage = 0;
    bool m_skipping = false;
    // The fade runs on a linear clock; the button's opacity is the curve of it.
    qreal m_fadeLinear = 0;
    qreal m_fadeValue = 0;
    QVariantAnimation *m_fade = nullptr;

    PageView *m_pageView = nullptr;
    QList<OnboardPage *> m_pageWidgets;
    PageIndicator *m_indicator = nullptr;
    QToolButton *m_back = nullptr;
    QPushButton *m_skip = nullptr;
    QPushButton *m_next = nullptr;
    FilledButton *m_getStarted = nullptr;
};

} // namespace nodara
