#include "rules/fresh_id.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

using namespace nodara;

namespace {

TEST(FreshId, CountsUpFromTheTimeWhileTheIdIsTaken)
{
    struct Case {
        const char *name;
        QSet<QString> taken;
        QString expected;
    };
    const Case cases[] = {
        {"nothing taken", {}, QStringLiteral("1700000000000")},
        {"the millisecond taken",
         {QStringLiteral("1700000000000")},
         QStringLiteral("1700000000001")},
        {"a run taken, with a gap after it",
         {QStringLiteral("1700000000000"), QStringLiteral("1700000000001"),
          QStringLiteral("1700000000003")},
         QStringLiteral("1700000000002")},
        {"only earlier and unrelated ids taken",
         {QStringLiteral("1699999999999"), QStringLiteral("a")},
         QStringLiteral("1700000000000")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QSet<QString> &taken = c.taken;
        EXPECT_EQ(
            freshId([&taken](const QString &id) { return taken.contains(id); }, 1700000000000),
            c.expected);
    }
    EXPECT_EQ(freshId(IdTaken(), 42), QStringLiteral("42")) << "no test means nothing is taken";
}

TEST(FreshId, IsTheCurrentTimeInMilliseconds)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    bool ok = false;
    const qint64 id = freshId(QSet<QString>{}).toLongLong(&ok);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(ok);
    EXPECT_GE(id, before);
    EXPECT_LE(id, after);

    // Every id of the coming minute taken: the first free one follows them.
    QSet<QString> taken;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (qint64 ms = now; ms < now + 60000; ++ms)
        taken.insert(QString::number(ms));
    EXPECT_EQ(freshId(taken), QString::number(now + 60000));
}

} // namespace

namespace {

TEST(FreshIdSequence, HandsOutTheFreeIdsInOrderFillingGaps)
{
    const auto ids = [](std::initializer_list<qint64> ms) {
        QList<QString> out;
        for (const qint64 m : ms)
            out.append(QString::number(m));
        return out;
    };
    struct Case {
        const char *name;
        QList<QString> taken;
        int count;
        QList<QString> expected;
    };
    const Case cases[] = {
        {"nothing taken", {}, 3, ids({100, 101, 102})},
        {"gaps between taken ids", ids({100, 102, 103, 105}), 3, ids({101, 104, 106})},
        {"earlier and unrelated ids",
         {QStringLiteral("99"), QStringLiteral("x")},
         2,
         ids({100, 101})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QSet<QString> taken(c.taken.cbegin(), c.taken.cend());
        FreshIdSequence sequence([&taken](const QString &id) { return taken.contains(id); }, 100);
        QList<QString> given;
        for (int i = 0; i < c.count; ++i)
            given.append(sequence.next());
        EXPECT_EQ(given, c.expected);
    }
}

TEST(FreshIdSequence, AsksAboutEachIdAtMostOnce)
{
    // 2,000 ids from one millisecond over a run of 1,000 taken ones: each question moves the
    // sequence on, so the work grows with the ids, not with their square.
    constexpr qint64 kNow = 1700000000000;
    constexpr int kTakenRun = 1000;
    constexpr int kCount = 2000;
    int questions = 0;
    FreshIdSequence sequence(
        [&questions](const QString &id) {
            ++questions;
            return id.toLongLong() < kNow + kTakenRun;
        },
        kNow);
    QSet<QString> given;
    for (int i = 0; i < kCount; ++i)
        given.insert(sequence.next());
    EXPECT_EQ(given.size(), kCount);
    EXPECT_FALSE(given.contains(QString::number(kNow + kTakenRun - 1)));
    EXPECT_TRUE(given.contains(QString::number(kNow + kTakenRun + kCount - 1)));
    EXPECT_EQ(questions, kTakenRun + kCount);
}

} // namespace
