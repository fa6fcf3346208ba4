#include "editor/tutorial_feed.h"

#include "editor/editor_document.h"
#include "render/node_card_layout.h"
#include "rules/documentation_generator.h"
#include "rules/node_index.h"

#include "store/key_value_store.h"
#include "store/node_store.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace nodara;

namespace {

QStringList titlesOf(const QList<NodeModel> &nodes)
{
    QStringList titles;
    for (const NodeModel &node : nodes)
        titles.append(node.title());
    return titles;
}

// Timers driven by the test: actions run in the order of their due time, ties in the order
// they were scheduled.
class FakeTimers {
public:
    TutorialFeed::Schedule schedule()
    {
        return [this](int delayMs, std::function<void()> action) {
            m_delays.push_back(delayMs);
            m_pending.push_back({m_now + delayMs, m_sequence++, std::move(action)});
        };
    }

    bool runNext()
    {
        if (m_pending.empty())
            return false;
        auto next = std::min_element(
            m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) {
                return std::pair(a.due, a.sequence) < std::pair(b.due, b.sequence);
            });
        Pending due = std::move(*next);
        m_pending.erase(next);
        m_now = due.due;
        due.action();
        return true;
    }

    void runAll()
    {
        while (runNext()) {
        }
    }

    const std::vector<int> &delays() const { return m_delays; }
    size_t pendingCount() const { return m_pending.size(); }

private:
    struct Pending {
        int due;
        int sequence;
        std::function<void()> action;
    };

    int m_now = 0;
    int m_sequence = 0;
    std::vector<Pending> m_pending;
    std::vector<int> m_delays;
};

class TutorialFeedLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_kv = std::make_unique<KeyValueStore>(m_dir.path());
        m_scratch = std::make_unique<NodeStore>(*m_kv);
        m_document = std::make_unique<EditorDocument>(*m_scratch);
        // The editor has loaded the (empty) tutorial project and made an edit in it.
        m_document->load(ProjectModel::create(QStringLiteral("Nodara Tutorial")));
        m_document->addCommentBox({10, 10});
    }

    const QList<NodeModel> &nodes() const { return m_document->nodes(); }

    QTemporaryDir m_dir;
    std::unique_ptr<KeyValueStore> m_kv;
    std::unique_ptr<NodeStore> m_scratch;
    std::unique_ptr<EditorDocument> m_document;
    FakeTimers m_timers;
};

TEST_F(TutorialFeedLoad, AddsOneNodeEveryFiveMillisecondsOutsideTheHistory)
{
    const QList<NodeModel> nodes = TutorialFeed::load(*m_document, m_timers.schedule());
    ASSERT_EQ(nodes.size(), 31);
    EXPECT_TRUE(this->nodes().isEmpty());
    EXPECT_EQ(m_timers.pendingCount(), 1u) << "one queued task schedules the nodes";

    ASSERT_TRUE(m_timers.runNext());
    std::vector<int> expected{0};
    for (int i = 0; i < 31; ++i)
        expected.push_back(i * TutorialFeed::kNodeIntervalMs);
    EXPECT_EQ(m_timers.delays(), expected);
    EXPECT_EQ(expected.back(), 150);

    ASSERT_TRUE(m_timers.runNext());
    EXPECT_EQ(titlesOf(this->nodes()), QStringList{QStringLiteral("Yo!")});
    // Not an edit: nothing to undo, nothing unsaved.
    EXPECT_EQ(m_document->history().count(), 0);
    EXPECT_FALSE(m_document->isModified());

    m_timers.runAll();
    EXPECT_EQ(this->nodes(), nodes);
    EXPECT_EQ(m_document->nodeIndex().first(nodes.last().id()), 30);
    // Each addition also wrote the working list under "nodes".
    NodeStore reloaded(*m_kv);
    EXPECT_EQ(reloaded.storedNodes(), nodes);
}

TEST_F(TutorialFeedLoad, DropsPendingNodesWhenTheDocumentIsGone)
{
    TutorialFeed::load(*m_document, m_timers.schedule());
    m_timers.runNext();
    m_timers.runNext();
    m_document.reset();
    m_timers.runAll();
    // Only the node that arrived before reached the stored list.
    NodeStore reloaded(*m_kv);
    ASSERT_EQ(reloaded.storedNodes().size(), 1);
    EXPECT_EQ(reloaded.storedNodes().first().title(), QStringLiteral("Yo!"));
}

TEST_F(TutorialFeedLoad, TwoRunsGiveDifferentIds)
{
    const QList<NodeModel> first = TutorialFeed::load(*m_document, m_timers.schedule());
    m_timers.runAll();
    m_document->load(ProjectModel::create(QStringLiteral("Nodara Tutorial")));
    const QList<NodeModel> second = TutorialFeed::load(*m_document, m_timers.schedule());
    m_timers.runAll();
    ASSERT_EQ(nodes().size(), 31);
    EXPECT_EQ(nodes(), second);
    EXPECT_NE(first.first().id(), second.first().id());
}

// The card boxes the canvas draws for the nodes, measured with its own card layout.
QList<QRectF> cardBoxes(const QList<NodeModel> &nodes)
{
    const NodeIndex index(nodes);
    QList<QRectF> boxes;
    for (const NodeModel &node : nodes) {
        const NodeCardLayout layout =
            NodeCardLayout::build(node, NodeCardLayout::resolveDependencies(node, nodes, index));
        boxes.append(
            QRectF(node.position(), QSizeF(NodeCardLayout::kCardWidth, layout.cardHeight())));
    }
    return boxes;
}

// Pairs of titles whose cards overlap.
QStringList overlaps(const QList<NodeModel> &nodes)
{
    const QList<QRectF> boxes = cardBoxes(nodes);
    QStringList pairs;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        for (qsizetype j = i + 1; j < boxes.size(); ++j) {
            if (boxes[i].intersects(boxes[j]))
                pairs.append(nodes[i].title() + QStringLiteral(" / ") + nodes[j].title());
        }
    }
    return pairs;
}

TEST_F(TutorialFeedLoad, NoTwoCardsOverlapOnTheCanvas)
{
    // The fault this guards against: real cards are taller than the table's 200-unit pitch.
    ASSERT_FALSE(overlaps(DocumentationGenerator::documentationNodes()).isEmpty());

    const QList<NodeModel> nodes = TutorialFeed::load(*m_document, m_timers.schedule());
    m_timers.runAll();
    ASSERT_EQ(this->nodes(), nodes);
    EXPECT_EQ(overlaps(nodes), QStringList());

    // The same columns and order: the note apart, then rows of three going down.
    const QList<QRectF> boxes = cardBoxes(nodes);
    EXPECT_EQ(nodes[0].position(), QPointF(1200, 600));
    for (qsizetype i = 1; i < nodes.size(); ++i) {
        SCOPED_TRACE(nodes[i].title().toStdString());
        EXPECT_EQ(nodes[i].position().x(), 100 + 300 * ((i - 1) % 3));
        if (i >= 4) {
            const qsizetype above = i - 3;
            EXPECT_GE(nodes[i].position().y(),
                      boxes[above].bottom() + DocumentationGenerator::kRowGap);
        }
    }
    // The whole tutorial still fits the new project's canvas.
    EXPECT_LT(boxes.last().bottom(), 5000);
}

} // namespace
