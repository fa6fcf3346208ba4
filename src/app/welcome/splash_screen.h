#pragma once

#include <QtCore/QEasingCurve>
#include <QtWidgets/QWidget>

class QVariantAnimation;

namespace nodara {

// The first screen: the product word grows in the middle of the window, and after a fixed
// pause the screen gives way to the onboarding or, once that was seen, the dashboard.
class SplashScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int logoPixelSize = 80;
    static constexpr int logoLetterSpacing = 5;
    static constexpr int scaleMs = 1500;
    static constexpr int showMs = 2500;
    static constexpr int transitionMs = 500;

    explicit SplashScreen(QWidget *parent = nullptr);
    ~SplashScreen() override;

    // The ease-out-back curve of the logo: it overshoots slightly before it settles.
    static QEasingCurve logoCurve();
    static QFont logoFont();

    qreal logoScale() const { return m_scale; }

    // Replaces this screen with the dashboard when "seen_onboarding" holds true, otherwise
    // with the onboarding.
    void navigateToNextScreen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QString logoText() { return QStringLiteral("Nodara"); }

    qreal m_scale = 0;
    QVariantAnimation *m_logo = nullptr;
};

} // namespace nodara
