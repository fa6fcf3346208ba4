#pragma once

#include "render/theme.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

class QEasingCurve;
class QPushButton;
class QTextLayout;
class QVariantAnimation;

namespace nodara {

// An icon on a banner: a Material glyph in a colour.
struct BannerIcon {
    MaterialIcon glyph;
    QColor color = Theme::white;
};

// The transient notification at the bottom of the window: it slides up, stays for its
// duration (counted from the start of the slide-in), slides down again and deletes itself.
// It can be swiped away sideways; clicks on it do nothing, and the rest of the window stays
// usable while it is shown. It sits clear of the widgets given to keepClear(). A banner that
// stays until dismissed is opaque, wider, and closed by its "Dismiss" button (or a swipe).
// Paths in a message break only after their separators (unless a name is wider than a line).
class Banner : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultDurationMs = 3000;
    static constexpr int slideMs = 1000;
    static constexpr int maxWidth = 350;
    static constexpr int margin = 8;
    static constexpr int padding = 16;
    static constexpr int radius = 12;
    static constexpr int iconSize = 24;
    static constexpr int iconGap = 12;
    static constexpr int pulseMs = 1000;
    static constexpr qreal pulseLowOpacity = 0.4;
    static constexpr int messagePixelSize = 16;
    // The duration of a banner that stays until the user dismisses it, and its widest width:
    // such a banner says what the user must be able to read at leisure, such as a path.
    static constexpr int untilDismissed = -1;
    static constexpr int wideMaxWidth = 560;

    // The banner's course in milliseconds from the start of its slide-in.
    struct Schedule {
        int slideInEndMs;    // fully in (unless the slide-out starts earlier)
        int slideOutStartMs; // the banner's duration
        int slideOutEndMs;   // gone
    };
    static Schedule schedule(int durationMs);

    Banner(QWidget *root, const QString &message, int durationMs, std::optional<BannerIcon> icon,
           const QColor &textColor);
    ~Banner() override;

    enum class Phase { slidingIn, shown, slidingOut, swiping, swipedAway };

    QString message() const { return m_message; }
    int durationMs() const { return m_durationMs; }
    bool staysUntilDismissed() const { return m_durationMs == untilDismissed; }
    // The "Dismiss" button of a banner that stays until dismissed; null otherwise.
    QPushButton *dismissButton() const { return m_dismiss; }
    // The message as it is broken into the banner's lines at its present width.
    QStringList messageLines() const;
    std::optional<BannerIcon> icon() const { return m_icon; }
    QColor textColor() const { return m_textColor; }
    Phase phase() const { return m_phase; }
    qreal iconOpacity() const { return m_iconOpacity; }
    QVariantAnimation *slideAnimation() const { return m_slide; }
    // The icon's opacity loop; nullptr without an icon.
    QVariantAnimation *pulseAnimation() const { return m_pulse; }
    // Where the banner sits when it is fully in, in the root's coordinates: at the bottom,
    // centred, or else at the right or the left, whichever first keeps clear of the widgets
    // given to keepClear(); at the top when none does.
    QRect restingGeometry() const;
    // A control no banner may cover, such as the one a first-time user needs next.
    static void keepClear(QWidget *widget);

    QSize sizeHint() const override;

signals:
    void phaseChanged(nodara::Banner::Phase phase);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The ease-out-circular curve of the slides.
    static QEasingCurve slideCurve();

    void slideOut();
    void setPhase(Phase phase);
    void place();
    int widthFor(int rootWidth) const;
    int heightFor(int width) const;
    // Lays the message out in lines of `width` pixels; returns the text's height.
    qreal layOutMessage(QTextLayout &layout, int width) const;
    QRect textRect() const;
    // The height the "Dismiss" button's row adds below the text; 0 without one.
    int dismissRowHeight() const;

    QPointer<QWidget> m_root;
    QString m_message;
    int m_durationMs;
    std::optional<BannerIcon> m_icon;
    QColor m_textColor;
    Phase m_phase = Phase::slidingIn;
    // 0 outside the window (below it, or above it for a banner at the top), 1 in place.
    qreal m_progress = 0;
    qreal m_iconOpacity = 1.0;
    QVariantAnimation *m_slide = nullptr;
    QVariantAnimation *m_pulse = nullptr;
    QVariantAnimation *m_swipe = nullptr;
    QPushButton *m_dismiss = nullptr;
    qreal m_swipeOffset = 0;
    std::optional<qreal> m_pressX;
    bool m_slideOutPending = false;
    Phase m_phaseBeforeSwipe = Phase::slidingIn;
};

// Shows a banner over the current screen and returns at once. `over` names the screen it is
// for; the banner goes to the navigator's overlay layer (or over `over`'s window when there
// is no navigator).
Banner *showBanner(QWidget *over, const QString &message,
                   int durationMs = Banner::defaultDurationMs,
                   std::optional<BannerIcon> icon = std::nullopt,
                   const QColor &textColor = Theme::white);

} // namespace nodara
