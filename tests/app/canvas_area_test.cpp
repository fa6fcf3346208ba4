#include "app/editor_fixture.h"
#include "canvas/canvas_area.h"
#include "canvas/node_selection.h"
#include "canvas/viewport_holder.h"
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "render/node_card.h"
#include "rules/canvas_geometry.h"
#include "rules/viewport_transform.h"
#include "shell/navigator.h"
#include "store/app_context.h"
#include "store/node_store.h"
#include "support/app/app_test.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QStyleHints>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

NodeModel makeNode(const QString &id, QPointF position)
{
    NodeModel n;
    n.setId(id);
    n.setTitle(QStringLiteral("Node ") + id);
    n.setPosition(position);
    n.setColor(0xFF2196F3);
    return n;
}

// An editor on two nodes, a at (100, 100) and b at (600, 400), viewed at scale 1 from the origin.
class CanvasAreaTest : public EditorTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ProjectModel p = ProjectModel::create(QStringLiteral("Canvas"));
        p.canvasWidth = 5000;
        p.canvasHeight = 5000;
        p.nodes = {makeNode(QStringLiteral("a"), {100, 100}),
                   makeNode(QStringLiteral("b"), {600, 400})};
        open(p);
        ASSERT_TRUE(m_screen && m_screen->isProjectInitialized());
        m_screen->viewport()->setValue(ViewportTransform::fromScaleAndTranslation(1, 0, 0));
        m_area = m_screen->canvasArea();
        ASSERT_NE(m_area, nullptr);
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, m_area->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(m_area, &event);
    }
    // Presses at `from`, moves through `via` and releases at the last point.
    void drag(QPointF from, const QList<QPointF> &via, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, from, button, button);
        for (QPointF p : via)
            send(QEvent::MouseMove, p, Qt::NoButton, button);
        send(QEvent::MouseButtonRelease, via.isEmpty() ? from : via.last(), button, Qt::NoButton);
    }
    QPointF positionOf(const QString &id) const
    {
        for (const NodeModel &n : nodes())
            if (n.id() == id)
                return n.position();
        return {-1, -1};
    }
    ViewportTransform view() const { return m_screen->viewport()->value(); }
    const QList<NodeModel> &nodes() const { return m_screen->document()->nodes(); }

    CanvasArea *m_area = nullptr;
};

TEST_F(CanvasAreaTest, TakesThePlaceOfTheCanvasInTheLayout)
{
    EXPECT_EQ(m_screen->canvasPlace(), m_area);
    EXPECT_GT(m_area->width(), 500);
    EXPECT_GT(m_area->height(), 400);
}

TEST_F(CanvasAreaTest, DraggingACardMovesTheNodeInTheDocument)
{
    drag({150, 150}, {{180, 155}, {220, 165}, {250, 170}});
    EXPECT_EQ(positionOf(QStringLiteral("a")), QPointF(200, 120));
    EXPECT_EQ(positionOf(QStringLiteral("b")), QPointF(600, 400));
}

TEST_F(CanvasAreaTest, DraggingPastTheCanvasEdgeStopsAtTheEdge)
{
    drag({150, 150}, {{120, 120}, {-200, -300}});
    EXPECT_EQ(positionOf(QStringLiteral("a")), QPointF(0, 0));
}

TEST_F(CanvasAreaTest, MarqueeSelectsTheNodesItOverlaps)
{
    drag({50, 50}, {{100, 100}, {350, 300}});
    EXPECT_EQ(m_area->controller()->selection()->ids(), QList<QString>{QStringLiteral("a")});

    // A click on empty canvas clears it.
    drag({1000, 50}, {});
    EXPECT_TRUE(m_area->controller()->selection()->ids().isEmpty());
}

// A gesture on the canvas is one step of the editor's history: undone with Ctrl+Z and redone
// with Ctrl+Shift+Z.
TEST_F(CanvasAreaTest, CanvasGesturesAreUndoneAndRedoneByTheHistoryKeys)
{
    struct Case {
        const char *name;
        std::function<void()> gesture;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"dragging a card",
         [this] {
             drag({150, 150}, {{180, 155}, {220, 165}, {250, 170}});
         },
         [this] { return positionOf(QStringLiteral("a")) == QPointF(200, 120); }},
        {"a card's delete request", [this] { m_area->cardCallbacks().remove(QStringLiteral("b")); },
         [this] { return positionOf(QStringLiteral("b")) == QPointF(-1, -1); }},
        {"a card's completion toggle",
         [this] { m_area->cardCallbacks().toggleCompletion(nodes().first(), true); },
         [this] { return nodes().first().completed(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<NodeModel> before = nodes();
        c.gesture();
        ASSERT_TRUE(c.done());
        const QList<NodeModel> after = nodes();
        QTest::keyClick(m_screen, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(nodes(), before);
        // The canvas shows what the history restored, where it restored it.
        EXPECT_EQ(m_area->controller()->nodes(), before);
        for (qsizetype i = 0; i < before.size(); ++i)
            EXPECT_EQ(m_area->controller()->effectivePosition(int(i)), before.at(i).position());
        QTest::keyClick(m_screen, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(nodes(), after);
        QTest::keyClick(m_screen, Qt::Key_Z, Qt::ControlModifier);
    }
}

// Cards report through the callbacks the canvas hands them, cards built earlier included: a
// click is a tap with the card's node, a drag is none; a double click on a dependency's chip
// locates the dependency whatever the editor's callbacks hold, and its first click opens nothing
// (the detail view it opened would take the second click). A single click on a chip taps once
// the double-click interval has passed.
TEST_F(CanvasAreaTest, CardsReportTapsAndLocateThroughTheCardCallbacks)
{
    QStyleHints *hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(150);
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
    ASSERT_TRUE(m_screen->document()->addDependency(QStringLiteral("a"), QStringLiteral("b")));
    (void)m_area->grab();
    ASSERT_EQ(m_area->cardCount(), 2);
    QList<QString> tapped;
    NodeCard::Callbacks callbacks;
    callbacks.tap = [&](const NodeModel &node) { tapped.append(node.title()); };
    callbacks.locate = [&](const QString &id) { tapped.append(QStringLiteral("locate ") + id); };
    m_area->setCardCallbacks(callbacks);

    drag({150, 150}, {});
    drag({650, 420}, {});
    drag({150, 150}, {{180, 155}, {220, 165}});
    drag({1000, 50}, {});
    EXPECT_EQ(tapped, (QList<QString>{QStringLiteral("Node a"), QStringLiteral("Node b")}));
    tapped.clear();

    // Where b's card shows its chip, as a card of its own measures it.
    const QList<NodeModel> list = nodes();
    NodeCard probe(list[1], list[1].position());
    probe.update(list[1], list, NodeIndex(list), list[1].position(), false, false);
    ASSERT_EQ(probe.layout().dependencyChips().size(), 1);
    const QPointF chip = view().mapToView(probe.cardBox().topLeft() +
                                          probe.layout().dependencyChips().first().rect.center());
    // A double click as the window system delivers it: press, release, double click, release.
    drag(chip, {});
    send(QEvent::MouseButtonDblClick, chip, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, chip, Qt::LeftButton, Qt::NoButton);
    const QPointF a = positionOf(QStringLiteral("a"));
    EXPECT_EQ(view(), locateTransform(a, 1, m_area->window()->size()));
    QTest::qWait(300);
    EXPECT_TRUE(tapped.isEmpty()) << tapped.join(u',').toStdString();

    // One click on the chip (the view now shows b elsewhere).
    const QPointF chipNow = view().mapToView(
        probe.cardBox().topLeft() + probe.layout().dependencyChips().first().rect.center());
    drag(chipNow, {});
    EXPECT_TRUE(tapped.isEmpty());
    QTest::qWait(300);
    EXPECT_EQ(tapped, QList<QString>{QStringLiteral("Node b")});
}

TEST_F(CanvasAreaTest, RightButtonDragPansByTheScaledMovement)
{
    struct Case {
        double scale;
        QPointF expected;
    };
    for (const Case &c : {Case{1, {30, 20}}, Case{2, {60, 40}}, Case{0.5, {15, 10}}}) {
        m_screen->viewport()->setValue(ViewportTransform::fromScaleAndTranslation(c.scale, 0, 0));
        drag({400, 300}, {{410, 305}, {430, 320}}, Qt::RightButton);
        EXPECT_EQ(view().translation(), c.expected) << c.scale;
        EXPECT_DOUBLE_EQ(view().scale(), c.scale);
    }
    EXPECT_EQ(positionOf(QStringLiteral("a")), QPointF(100, 100));
}

// A mouse wheel's notch scrolls as far as in a list (lines of 20 pixels); a touchpad gives
// pixels itself. Scrolling up zooms in.
TEST_F(CanvasAreaTest, WheelZoomsAboutThePointer)
{
    struct Case {
        QPoint pixels;
        QPoint angle;
        double scrolled;
    };
    const double notch = QApplication::wheelScrollLines() * 20.0;
    for (const Case &c : {Case{{}, {0, 120}, notch}, Case{{}, {0, -240}, -2 * notch},
                          Case{{0, 45}, {0, 120}, 45.0}}) {
        // Away from the canvas edges, so that the boundary does not move the view.
        m_screen->viewport()->setValue(ViewportTransform::fromScaleAndTranslation(1, -1500, -1500));
        const QPointF pointer(300, 200);
        const QPointF under = view().mapToCanvas(pointer);
        QWheelEvent wheel(pointer, m_area->mapToGlobal(pointer), c.pixels, c.angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_area, &wheel);
        EXPECT_NEAR(view().scale(), std::exp(c.scrolled / 200.0), 1e-9);
        const QPointF after = view().mapToCanvas(pointer);
        EXPECT_NEAR(after.x(), under.x(), 1e-6);
        EXPECT_NEAR(after.y(), under.y(), 1e-6);
    }
}

TEST_F(CanvasAreaTest, GrabShowsACardWhereTheNodeIs)
{
    const QPoint inside(200, 160);
    const QPoint outside(200, 330);
    const QImage withNode = m_area->grab().toImage();
    m_screen->document()->deleteNode(QStringLiteral("a"));
    const QImage withoutNode = m_area->grab().toImage();
    const qreal dpr = withNode.devicePixelRatio();
    auto at = [dpr](const QImage &image, QPoint p) {
        return image.pixelColor(QPoint(qRound(p.x() * dpr), qRound(p.y() * dpr)));
    };
    EXPECT_NE(at(withNode, inside), at(withoutNode, inside));
    EXPECT_EQ(at(withNode, outside), at(withoutNode, outside));
}

TEST_F(CanvasAreaTest, PaintsOnlyCardsInView)
{
    // The view shows the origin at scale 1: b at (600, 400) is visible, a far node is not.
    m_screen->document()->addNode(makeNode(QStringLiteral("far"), {4700, 4700}));
    (void)m_area->grab();
    EXPECT_EQ(m_area->cardCount(), 2);
}

TEST_F(CanvasAreaTest, FrameTimerRunsOnlyWhileMarkersAnimate)
{
    EXPECT_FALSE(m_area->isFrameTimerActive());
    m_area->setAnimation(true);
    EXPECT_TRUE(m_area->isFrameTimerActive());
    m_area->setAnimation(false);
    EXPECT_FALSE(m_area->isFrameTimerActive());
}

} // namespace
