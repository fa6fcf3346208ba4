#include "shell/delays.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtCore/QtMath>

#include <map>

namespace nodara {

namespace {

double g_scale = 1.0;

// At scale 0 the pauses run on a virtual clock: each turn of the event loop runs the earliest
// one and moves the clock to its due time, so that their order is the one real time gives.
struct VirtualQueue {
    struct Entry {
        QPointer<QObject> context;
        std::function<void()> action;
    };
    qint64 now = 0;
    std::multimap<qint64, Entry> entries; // equal keys keep insertion order
    bool pumpScheduled = false;
};

VirtualQueue &queue()
{
    static VirtualQueue instance;
    return instance;
}

void schedulePump();

void runEarliest()
{
    VirtualQueue &q = queue();
    q.pumpScheduled = false;
    if (q.entries.empty())
        return;
    auto first = q.entries.begin();
    q.now = first->first;
    VirtualQueue::Entry entry = std::move(first->second);
    q.entries.erase(first);
    if (!q.entries.empty())
        schedulePump();
    if (entry.context)
        entry.action();
}

void schedulePump()
{
    VirtualQueue &q = queue();
    if (q.pumpScheduled)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    q.pumpScheduled = true;
    QTimer::singleShot(0, app, &runEarliest);
}

} // namespace

void Delays::after(int ms, QObject *context, std::function<void()> action)
{
    if (!context)
        context = QCoreApplication::instance();
    if (!context || !action)
        return;
    ms = qMax(0, ms);
    if (g_scale > 0) {
        QTimer::singleShot(qRound(ms * g_scale), context, std::move(action));
        return;
    }
    VirtualQueue &q = queue();
    q.entries.emplace(q.now + ms,
                      VirtualQueue::Entry{QPointer<QObject>(context), std::move(action)});
    schedulePump();
}

int Delays::animation(int ms)
{
    return qMax(0, qRound(ms * g_scale));
}

void Delays::start(QVariantAnimation *animation)
{
    if (!animation)
        return;
    const QPointer<QVariantAnimation> guard(animation);
    animation->start();
    if (guard && animation->state() == QAbstractAnimation::Stopped)
        emit animation->valueChanged(animation->currentValue());
}

void Delays::setTimeScale(double scale)
{
    g_scale = qMax(0.0, scale);
}

int Delays::pendingCount()
{
    return int(queue().entries.size());
}

} // namespace nodara
