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
