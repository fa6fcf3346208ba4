#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QWidget;

namespace nodara {

// Tells once when the next frame of a view has been drawn: after the view or its window has
// painted, or after frameDrawn() reports a frame drawn another way. The callback runs from
// the event loop after the paint has completed.
class FrameWatcher : public QObject {
    Q_OBJECT

public:
    explicit FrameWatcher(QWidget *view, QObject *parent = nullptr);
    ~FrameWatcher() override;

    // Replaces a callback that has not run yet.
    void setNextFrameCallback(std::function<void()> callback);
    // A frame of the view was drawn.
    void frameDrawn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_window;
    std::function<void()> m_callback;
    bool m_posted = false;
};

} // namespace nodara
