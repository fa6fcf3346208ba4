// Comment box gestures in the canvas controller: moving, resizing, removing, starting to edit
// and typing, fed with synthetic pointer events; and one flow through the editor's document.
#include "app/editor_fixture.h"
#include "canvas/canvas_controller.h"
#include "canvas/node_selection.h"
#include "canvas/viewport_holder.h"
#include "editor/editor_document.h"
#include "render/comment_box_view.h"
#include "rules/viewport_transform.h"
#include "store/node_store.h"
#include "support/app/app_test.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

using namespace nodara;

namespace {

// The size is set here, not left to the model, because the expected results below are worked out
// from 200 × 100.
CommentBoxModel makeBox(const char *id, QPointF position, QSizeF size = {200, 100},
                        const QString &text = {})
{
    CommentBoxModel box;
    box.id = QString::fromLatin1(id);
    box.position = position;
    box.size = size;
    box.text = text;
    return box;
}

NodeModel makeNode(const char *id, QPointF position)
{
    NodeModel n;
    n.setId(QString::fromLatin1(id));
    n.setPosition(position);
    return n;
}

// The body's text area, the footer and the controls of a box, in canvas units.
QPointF textPoint(const CommentBoxModel &box)
{
    // For a box at (100, 100) this is (140, 120).
    return box.position + QPointF(40, 20);
}
QPointF footerPoint(const CommentBoxModel &box)
{
    // Measured from the bottom edge, so it stays on the footer when the box has grown. A 100 high
    // box at y = 1000 gives y = 1085.
    return box.position + QPointF(40, box.size.height() - 15);
}
QPointF handlePoint(const CommentBoxModel &box)
{
    // Depends on the box's current size and position, so after a move or resize it needs the new
    // record, not one copied earlier.
    return CommentBoxView::handleRect(box).center();
}
QPointF closePoint(const CommentBoxModel &box)
{
    return CommentBoxView::closeRect(box).center();
}

// One report as it arrived: the full record and the session number that ties the reports of one
// gesture together.
struct Change {
    CommentBoxModel box;
    int session;
};

// A controller over a canvas of a chosen size in a 1500 × 900 view, whose comment box reports
// are recorded and answered like the editor does: with a new list at once.
class CommentBoxGestures : public ::testing::Test {
protected:
    CommentBoxGestures()
    {
        m_controller.setCanvasSize({5000, 5000});
        m_controller.setViewSize({1500, 900});
        m_controller.setDragThreshold(10);
        // The answer is given inside the report, so when pointerMove() returns the controller
        // already holds the record it just reported. Steps that follow therefore start from an
        // up-to-date list.
        QObject::connect(&m_controller, &CanvasController::commentBoxChanged, &m_controller,
                         [this](const CommentBoxModel &box, int session) {
                             m_changes.append({box, session});
                             QList<CommentBoxModel> next = m_controller.commentBoxes();
                             // Replaces the record with the reported id and keeps the others in
                             // their places. The order matters, because the later of two
                             // overlapping boxes takes a press.
                             for (CommentBoxModel &b : next) {
                                 if (b.id == box.id)
                                     b = box;
                             }
                             m_controller.setCommentBoxes(next);
                         });
        // Removals are noted but not answered, so the box stays in the controller's list after its
        // id was reported.
        QObject::connect(&m_controller, &CanvasController::commentBoxRemoved, &m_controller,
                         [this](const QString &id) { m_removed.append(id); });
    }

    // Tests that skip this call run at scale 1, where view and canvas distances are the same: a
    // pointer movement of 50 moves a box by 50.
    void look(double scale, QPointF translation = {})
    {
        m_viewport.setValue(
            ViewportTransform::fromScaleAndTranslation(scale, translation.x(), translation.y()));
    }
    QPointF toView(QPointF canvasPoint) const { return m_viewport.value().mapToView(canvasPoint); }
    // Presses at a canvas point and moves the pointer by `viewSteps` one after another (view
    // pixels), then releases.
    void drag(QPointF canvasFrom, const QList<QPointF> &viewSteps)
    {
        // Each step is relative to the point before it. Steps of (30, 0), (20, 10) and (-10, 30)
        // end (40, 40) away from the press.
        QPointF at = toView(canvasFrom);
        m_controller.pointerDown({at, Qt::LeftButton, 0});
        for (const QPointF step : viewSteps) {
            at += step;
            m_controller.pointerMove({at, Qt::LeftButton, 0});
        }
        m_controller.pointerUp({at, Qt::NoButton, 0});
    }
    // Without steps the press and the release fall on the same point with no move between them,
    // which is what counts as a click.
    void click(QPointF canvasPoint) { drag(canvasPoint, {}); }
    // Returns a copy of the record the controller was given, not the position it shows during a
    // gesture; shownCommentBox() has that one. The index must exist.
    CommentBoxModel box(int index = 0) const { return m_controller.commentBoxes().at(index); }

    // Declared before the controller, which holds pointers to both the viewport and the selection.
    ViewportHolder m_viewport;
    NodeSelection m_selection;
    CanvasController m_controller{&m_viewport, &m_selection};
    QList<Change> m_changes;
    QList<QString> m_removed;
};

// --- moving ------------------------------------------------------------------------------------

struct ScaleCase {
    double scale;
};

void PrintTo(const ScaleCase &c, std::ostream *out)
{
    *out << "scale " << c.scale;
}

class MoveAtScale : public CommentBoxGestures, public ::testing::WithParamInterface<ScaleCase> {};

// The box moves by the pointer's distance over the scale, in steps of one session, and keeps
// its size.
TEST_P(MoveAtScale, FollowsThePointerInCanvasUnits)
{
    const double scale = GetParam().scale;
    // The translation shifts where the press lands but must not add to the distance the box moves.
    look(scale, {-300, -200});
    m_controller.setCommentBoxes({makeBox("c", {1000, 1000})});
    drag(textPoint(box()), {{30, 0}, {20, 10}, {-10, 30}});
    // The steps add up to 40 view pixels each way, so the box moves by 80 units at scale 0.5, by
    // 40 at scale 1 and by 20 at scale 2.
    const QPointF moved(40 / scale, 40 / scale);
    EXPECT_EQ(box().position, QPointF(1000, 1000) + moved);
    EXPECT_EQ(box().size, QSizeF(200, 100));
    // The first step of 30 is already past the threshold of 10, so each of the three moves gives a
    // report.
    ASSERT_EQ(m_changes.size(), 3);
    for (const Change &change : std::as_const(m_changes))
        EXPECT_EQ(change.session, m_changes.first().session);
    // A gesture gets a session number other than 0, so its reports can be told from ones without a
    // session.
    EXPECT_NE(m_changes.first().session, 0);
    EXPECT_FALSE(m_controller.isMovingCommentBox());
}

// Scales on both sides of 1 tell dividing by the scale from multiplying by it; scale 1 alone could
// not.
INSTANTIATE_TEST_SUITE_P(Scales, MoveAtScale,
                         ::testing::Values(ScaleCase{0.5}, ScaleCase{1}, ScaleCase{2}));

TEST_F(CommentBoxGestures, TheFooterMovesTheBoxToo)
{
    m_controller.setCommentBoxes({makeBox("c", {1000, 1000})});
    drag(footerPoint(box()), {{50, -20}});
    // The full movement counts once the threshold is passed. The first 10 pixels are not taken
    // off, so 1000 + 50 and 1000 - 20 are exact.
    EXPECT_EQ(box().position, QPointF(1050, 980));
}

TEST_F(CommentBoxGestures, TheBoxShowsItsOwnPositionWhileTheRecordLags)
{
    // No editor answers: the box still follows the pointer until the release.
    QObject::disconnect(&m_controller, &CanvasController::commentBoxChanged, nullptr, nullptr);
    m_controller.setCommentBoxes({makeBox("c", {1000, 1000})});
    // Kept as the fixed start, so the moves below are distances from the press and not from the
    // previous move.
    const QPointF at = toView(textPoint(box()));
    m_controller.pointerDown({at, Qt::LeftButton, 0});
    m_controller.pointerMove({at + QPointF(30, 0), Qt::LeftButton, 0});
    m_controller.pointerMove({at + QPointF(60, 0), Qt::LeftButton, 0});
    EXPECT_TRUE(m_controller.isMovingCommentBox());
    EXPECT_EQ(m_controller.commentBoxInGesture(), QStringLiteral("c"));
    // The shown box is 60 further right, while the record in the list is still at 1000 because
    // nobody stored the reports.
    EXPECT_EQ(m_controller.shownCommentBox(0).position, QPointF(1060, 1000));
    // A record moved from outside meanwhile (an undo) takes over.
    CommentBoxModel moved = box();
    // This differs from the record the controller had, and that is how a change from outside shows
    // itself during the drag.
    moved.position = {200, 300};
    m_controller.setCommentBoxes({moved});
    m_controller.pointerMove({at + QPointF(70, 0), Qt::LeftButton, 0});
    // The drag goes on from the new record. The pointer went from 60 to 70 since then, so just
    // those 10 units are added to 200.
    EXPECT_EQ(m_controller.shownCommentBox(0).position, QPointF(210, 300));
    m_controller.pointerUp({at + QPointF(70, 0), Qt::NoButton, 0});
    // With the gesture over and its last report unanswered, the box falls back to the record.
    EXPECT_EQ(m_controller.shownCommentBox(0).position, QPointF(200, 300));
}

struct ClampCase {
    const char *name;
    QSizeF canvas;
    CommentBoxModel box;
    // The whole way from press to release in view pixels, which equal canvas units here because
    // the view is not scaled.
    QPointF pointerMovement;
    QPointF expected;
};

void PrintTo(const ClampCase &c, std::ostream *out)
{
    *out << c.name;
}

class MoveClamping : public CommentBoxGestures, public ::testing::WithParamInterface<ClampCase> {};

// Moves stay inside the configured canvas, whatever its size (not a fixed 5000 × 5000).
TEST_P(MoveClamping, KeepsTheBoxOnTheConfiguredCanvas)
{
    const ClampCase &c = GetParam();
    m_controller.setCanvasSize(c.canvas);
    m_controller.setCommentBoxes({c.box});
    // The first step, about 14 pixels long, gets past the threshold of 10. The second makes up the
    // rest, so the pointer ends exactly at the movement the case asks for.
    drag(textPoint(c.box), {QPointF(10, 10), c.pointerMovement - QPointF(10, 10)});
    EXPECT_EQ(box().position, c.expected);
}

// The largest x is the canvas width less the box width: 3000 - 200 gives 2800, and 8000 - 200
// gives 7800 where the pointer asked for 8500. In the last case that limit is 500 - 600 = -100,
// below the lower limit of 0, so x stays 0 while y still moves from 50 to 70.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveClamping,
    ::testing::Values(
        // A small canvas keeps the box in sight (a fixed limit would let it reach 4800).
        ClampCase{"canvas3000", {3000, 3000}, makeBox("c", {2500, 100}), {2300, 0}, {2800, 100}},
        // A large one lets it past 4800 (a fixed limit would trap it there).
        ClampCase{"canvas8000", {8000, 8000}, makeBox("c", {2500, 100}), {2300, 0}, {4800, 100}},
        ClampCase{"canvas8000far", {8000, 8000}, makeBox("c", {2500, 100}), {6000, 0}, {7800, 100}},
        ClampCase{"topLeft", {5000, 5000}, makeBox("c", {100, 100}), {-300, -300}, {0, 0}},
        // Wider than the canvas: the lower limit wins, the box sits at the left edge.
        ClampCase{
            "widerThanCanvas", {500, 500}, makeBox("c", {0, 50}, {600, 100}), {40, 20}, {0, 70}}),
    [](const auto &info) { return std::string(info.param.name); });

// --- resizing ----------------------------------------------------------------------------------

struct ResizeCase {
    const char *name;
    CommentBoxModel box;
    QPointF pointerMovement;
    QSizeF expected;
};

void PrintTo(const ResizeCase &c, std::ostream *out)
{
    *out << c.name;
}

class Resize : public CommentBoxGestures, public ::testing::WithParamInterface<ResizeCase> {};

// The handle resizes and never moves the box.
TEST_P(Resize, KeepsTheLimits)
{
    const ResizeCase &c = GetParam();
    m_controller.setCommentBoxes({c.box});
    // Split in two like the clamped moves, so the threshold is passed before the movement under
    // test. The size follows the pointer's total distance from the press.
    drag(handlePoint(c.box), {QPointF(10, 10), c.pointerMovement - QPointF(10, 10)});
    EXPECT_EQ(box().size, c.expected);
    // Holds in the cases without room too: a box at the right edge gets narrower or sticks out,
    // but is not pushed left.
    EXPECT_EQ(box().position, c.box.position);
}

// Each word fits on one line in a box 200 wide, so the text needs five lines and the height is
// five line heights plus 72.
const QString kFiveLines = QStringLiteral("one\ntwo\nthree\nfour\nfive");

// "grows" adds the movement to 200 × 100. "bottomEdge" asks for a height of 600 but has 5000 -
// 4800 = 200 left. "text" asks for 300 - 400 and gets the text's height. "noRoom" has 100 units to
// the edge, less than the least width of 120, so the box may pass the edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, Resize,
    ::testing::Values(ResizeCase{"grows", makeBox("c", {100, 100}), {150, 80}, {350, 180}},
                      // A new box cannot go below 120 × 100.
                      ResizeCase{"newBoxFloor", makeBox("c", {100, 100}), {-500, -500}, {120, 100}},
                      // At x = 4000 on a 5000-wide canvas the width stops at 1000.
                      ResizeCase{"rightEdge", makeBox("c", {4000, 100}), {2000, 0}, {1000, 100}},
                      ResizeCase{"bottomEdge", makeBox("c", {100, 4800}), {0, 500}, {200, 200}},
                      // Never shorter than the text needs.
                      ResizeCase{"text",
                                 makeBox("c", {100, 100}, {200, 300}, kFiveLines),
                                 {0, -400},
                                 {200, 5 * CommentBoxView::kLineHeight + 72}},
                      // Less room than the least width: the least width wins.
                      ResizeCase{"noRoom", makeBox("c", {4900, 100}), {10, 0}, {120, 100}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CommentBoxGestures, AResizeIsOneSessionAndStartsAfterTheThreshold)
{
    m_controller.setCommentBoxes({makeBox("c", {100, 100})});
    const QPointF at = toView(handlePoint(box()));
    m_controller.pointerDown({at, Qt::LeftButton, 0});
    // About 5.7 pixels from the press, under the threshold of 10, so nothing is reported and no
    // resize has begun.
    m_controller.pointerMove({at + QPointF(4, 4), Qt::LeftButton, 0});
    EXPECT_TRUE(m_changes.isEmpty());
    EXPECT_FALSE(m_controller.isResizingCommentBox());
    m_controller.pointerMove({at + QPointF(20, 0), Qt::LeftButton, 0});
    EXPECT_TRUE(m_controller.isResizingCommentBox());
    m_controller.pointerMove({at + QPointF(40, 30), Qt::LeftButton, 0});
    m_controller.pointerUp({at + QPointF(40, 30), Qt::NoButton, 0});
    // The two moves past the threshold. The small first one is not reported afterwards.
    ASSERT_EQ(m_changes.size(), 2);
    EXPECT_EQ(m_changes.at(0).session, m_changes.at(1).session);
    // Counted from the press: 200 + 40 and 100 + 30.
    EXPECT_EQ(box().size, QSizeF(240, 130));
    // The next gesture is another session.
    drag(textPoint(box()), {{30, 0}});
    EXPECT_NE(m_changes.last().session, m_changes.first().session);
}

TEST_F(CommentBoxGestures, SessionsComeFromTheGivenSource)
{
    int next = 41;
    // Counts up before returning, so the first session is 42. It refers to a local variable, so no
    // gesture may ask for a session after the test's body has ended.
    m_controller.setSessionSource([&next] { return ++next; });
    m_controller.setCommentBoxes({makeBox("c", {100, 100})});
    drag(textPoint(box()), {{30, 0}, {5, 0}});
    // Reads the box again, because the move before it took the handle along.
    drag(handlePoint(box()), {{30, 0}});
    ASSERT_EQ(m_changes.size(), 3);
    // The source is asked once per gesture and not once per report: both moves of the drag carry
    // 42, and the resize takes the next number.
    EXPECT_EQ(m_changes.at(0).session, 42);
    EXPECT_EQ(m_changes.at(1).session, 42);
    EXPECT_EQ(m_changes.at(2).session, 43);
}

// --- removing, clicking --------------------------------------------------------------------------

TEST_F(CommentBoxGestures, TheCloseButtonRemovesAtOnce)
{
    // The box has text and a neighbour, so the test shows that text does not hold up the removal
    // and that the reported id is that of the box clicked.
    m_controller.setCommentBoxes(
        {makeBox("a", {100, 100}, {200, 100}, QStringLiteral("keep")), makeBox("b", {600, 100})});
    click(closePoint(box(0)));
    EXPECT_EQ(m_removed, QList<QString>{QStringLiteral("a")});
    // A removal goes out through its own signal and not also as a change of the box.
    EXPECT_TRUE(m_changes.isEmpty());
}

TEST_F(CommentBoxGestures, ADragFromTheCloseButtonDoesNothing)
{
    m_controller.setCommentBoxes({makeBox("a", {100, 100})});
    drag(closePoint(box()), {{40, 40}});
    // Pressed there, released elsewhere without moving far: not a click either.
    const QPointF at = toView(closePoint(box()));
    // There is no move between press and release, so the position of the release alone must decide
    // that this is not a click on the button.
    m_controller.pointerDown({at, Qt::LeftButton, 0});
    m_controller.pointerUp({at + QPointF(0, 20), Qt::NoButton, 0});
    EXPECT_TRUE(m_removed.isEmpty());
    EXPECT_TRUE(m_changes.isEmpty());
    EXPECT_EQ(box().position, QPointF(100, 100));
}

struct ClickCase {
    const char *name;
    QPointF (*where)(const CommentBoxModel &);
    // Whether a click on this part should start editing; the test checks both the signal and the
    // editing id against it.
    bool edits;
};

void PrintTo(const ClickCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClickOnPart : public CommentBoxGestures, public ::testing::WithParamInterface<ClickCase> {};

// Only a click on the text starts editing; the handle does nothing on a click.
TEST_P(ClickOnPart, StartsEditingOnlyOnTheText)
{
    m_controller.setCommentBoxes({makeBox("c", {100, 100})});
    // Made before the click, as a spy records just the signals sent after it was created.
    QSignalSpy started(&m_controller, &CanvasController::commentEditingStarted);
    click(GetParam().where(box()));
    EXPECT_EQ(started.size(), GetParam().edits ? 1 : 0);
    EXPECT_EQ(m_controller.editingCommentId().has_value(), GetParam().edits);
    EXPECT_TRUE(m_changes.isEmpty());
    EXPECT_TRUE(m_removed.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Parts, ClickOnPart,
                         ::testing::Values(ClickCase{"text", textPoint, true},
                                           ClickCase{"footer", footerPoint, false},
                                           ClickCase{"handle", handlePoint, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CommentBoxGestures, ADragStartsNoEditing)
{
    m_controller.setCommentBoxes({makeBox("c", {100, 100})});
    // Presses on the very point where a click would open the editor, so it is the movement that
    // rules editing out.
    drag(textPoint(box()), {{40, 0}});
    EXPECT_FALSE(m_controller.editingCommentId());
}

// --- against the canvas's own gestures ---------------------------------------------------------

TEST_F(CommentBoxGestures, APressOnABoxStartsNoMarqueeAndKeepsTheSelection)
{
    // The marquee below runs from (50, 550) to (350, 800) and so reaches this node. The box is
    // added after it, so that the press meets empty canvas.
    m_controller.setNodes({makeNode("n", {100, 600})});
    // Select the node with a marquee first.
    drag({50, 550}, {{300, 250}});
    ASSERT_EQ(m_selection.ids(), QList<QString>{QStringLiteral("n")});
    m_controller.setCommentBoxes({makeBox("c", {1000, 1000})});
    // Created once the node is selected, so the marquee's own selection change is not counted.
    QSignalSpy selection(&m_selection, &NodeSelection::changed);
    const QPointF at = toView(textPoint(box()));
    m_controller.pointerDown({at, Qt::LeftButton, 0});
    m_controller.pointerMove({at + QPointF(60, 60), Qt::LeftButton, 0});
    // Checked before the release, because a wrongly started marquee would be gone after it.
    EXPECT_FALSE(m_controller.marqueeRect());
    m_controller.pointerUp({at + QPointF(60, 60), Qt::NoButton, 0});
    click(textPoint(box()));
    EXPECT_EQ(m_selection.ids(), QList<QString>{QStringLiteral("n")});
    // The ids alone would also match if the selection were cleared and restored. No signal means
    // that it was left alone.
    EXPECT_EQ(selection.size(), 0);
}

TEST_F(CommentBoxGestures, InPanModeABoxMovesAndTheViewStays)
{
    m_controller.setToolMode(CanvasToolMode::pan);
    m_controller.setCommentBoxes({makeBox("c", {300, 300})});
    // A copy taken before the drag, since in this mode a press that misses the box would pan the
    // view.
    const ViewportTransform before = m_viewport.value();
    drag(textPoint(box()), {{50, 0}, {50, 0}});
    EXPECT_EQ(m_viewport.value(), before);
    EXPECT_EQ(box().position, QPointF(400, 300));
    // A quick pan may leave the view gliding after the release; a box drag must not.
    EXPECT_FALSE(m_controller.isGliding());
}

TEST_F(CommentBoxGestures, ACardOverABoxTakesThePress)
{
    // The press at (1050, 1050) lies on this card and also inside the box, which covers (950, 950)
    // to (1350, 1250). It is the order of layers that decides.
    m_controller.setNodes({makeNode("n", {1000, 1000})});
    m_controller.setCommentBoxes({makeBox("c", {950, 950}, {400, 300})});
    drag({1050, 1050}, {{40, 0}});
    EXPECT_TRUE(m_changes.isEmpty());
    EXPECT_EQ(box().position, QPointF(950, 950));
}

TEST_F(CommentBoxGestures, TheLaterOfTwoOverlappingBoxesTakesThePress)
{
    // The press at (200, 140) is inside both boxes. For "over" it is 50 right and 20 down from the
    // corner, which is on its text.
    m_controller.setCommentBoxes({makeBox("under", {100, 100}), makeBox("over", {150, 120})});
    drag({200, 140}, {{40, 0}});
    ASSERT_FALSE(m_changes.isEmpty());
    EXPECT_EQ(m_changes.last().box.id, QStringLiteral("over"));
    EXPECT_EQ(box(0).position, QPointF(100, 100));
}

TEST_F(CommentBoxGestures, ABoxRemovedDuringAGestureEndsIt)
{
    m_controller.setCommentBoxes({makeBox("c", {100, 100})});
    const QPointF at = toView(textPoint(box()));
    m_controller.pointerDown({at, Qt::LeftButton, 0});
    m_controller.pointerMove({at + QPointF(30, 0), Qt::LeftButton, 0});
    // The first move has started the drag and been reported. From here on the number must stay the
    // same.
    const qsizetype reported = m_changes.size();
    m_controller.setCommentBoxes({});
    m_controller.pointerMove({at + QPointF(60, 0), Qt::LeftButton, 0});
    m_controller.pointerUp({at + QPointF(60, 0), Qt::NoButton, 0});
    EXPECT_EQ(m_changes.size(), reported);
    // The held pointer must not turn into a marquee once the box under it is gone.
    EXPECT_FALSE(m_controller.marqueeRect());
}

// --- typing --------------------------------------------------------------------------------------

TEST_F(CommentBoxGestures, TypingGrowsTheBoxAndDeletingLeavesIt)
{
    m_controller.setCommentBoxes({makeBox("c", {100, 100})});
    click(textPoint(box()));
    ASSERT_EQ(m_controller.editingCommentId(), QStringLiteral("c"));
    m_controller.editCommentText(QStringLiteral("one"));
    // One line needs less than the 100 the box already has, so the height stays.
    EXPECT_EQ(box().size, QSizeF(200, 100));
    m_controller.editCommentText(kFiveLines);
    const double required = CommentBoxView::requiredHeight(kFiveLines, 200);
    // Compared with a tolerance because the height is a sum of floating-point numbers.
    EXPECT_NEAR(required, 5 * CommentBoxView::kLineHeight + 72, 1e-9);
    EXPECT_EQ(box().size, QSizeF(200, required));
    EXPECT_EQ(box().text, kFiveLines);
    m_controller.editCommentText(QString());
    // Typing can raise the height but not lower it, so even an empty text leaves the box as tall
    // as five lines made it.
    EXPECT_EQ(box().size, QSizeF(200, required));
    EXPECT_EQ(box().text, QString());
    ASSERT_EQ(m_changes.size(), 3);
    // All the texts of one stay in the editor share a session, including the last one, which
    // empties the box.
    EXPECT_EQ(m_changes.at(0).session, m_changes.at(2).session);
    // The next stay in the editor is another session.
    m_controller.finishCommentEditing();
    click(textPoint(box()));
    m_controller.editCommentText(QStringLiteral("again"));
    EXPECT_NE(m_changes.last().session, m_changes.first().session);
}

TEST_F(CommentBoxGestures, APressOnTheCanvasEndsEditing)
{
    m_controller.setCommentBoxes({makeBox("c", {100, 100})});
    click(textPoint(box()));
    QSignalSpy finished(&m_controller, &CanvasController::commentEditingFinished);
    // This point is outside the 1500 × 900 view, which does not matter here because the events go
    // straight to the controller. What counts is that no box lies there.
    click({2000, 2000});
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(m_controller.editingCommentId());
    // Typing reaches nothing once editing ended.
    m_controller.editCommentText(QStringLiteral("lost"));
    // Opening, closing and the late text leave no report, so a box that was merely looked at is
    // unchanged.
    EXPECT_TRUE(m_changes.isEmpty());
}

TEST_F(CommentBoxGestures, RemovingTheEditedBoxEndsEditing)
{
    m_controller.setCommentBoxes({makeBox("c", {100, 100}), makeBox("d", {500, 100})});
    click(textPoint(box()));
    QSignalSpy finished(&m_controller, &CanvasController::commentEditingFinished);
    // The other box stays, so editing ends because the edited id is missing and not because the
    // list is empty.
    m_controller.setCommentBoxes({makeBox("d", {500, 100})});
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(m_controller.editingCommentId());
}

// --- one flow through the editor's document ------------------------------------------------------

class CommentBoxUndo : public test::EditorTest {
protected:
    // Connects document and controller in a circle: a gesture's report updates the document, the
    // document announces its new boxes, and the controller takes that list. The fixture above does
    // the same by hand.
    void SetUp() override
    {
        AppTest::SetUp();
        m_document = &ownDocument();
        ProjectModel project = ProjectModel::create(QStringLiteral("Notes"));
        project.commentBoxes = {makeBox("c", {1000, 1000})};
        m_document->load(project);
        // Read after the project is loaded, so that the controller clamps to the canvas of this
        // document.
        m_controller.setCanvasSize(m_document->canvasSize());
        m_controller.setDragThreshold(10);
        // Taking the numbers from the document lets its history join reports with the same session
        // into one step and keep separate gestures apart.
        m_controller.setSessionSource([this] { return m_document->startSession(); });
        // Handed over once by hand, because the connection that passes on later lists is made
        // after the load.
        m_controller.setCommentBoxes(m_document->commentBoxes());
        QObject::connect(m_document, &EditorDocument::commentBoxesChanged, &m_controller,
                         [this] { m_controller.setCommentBoxes(m_document->commentBoxes()); });
        QObject::connect(&m_controller, &CanvasController::commentBoxChanged, m_document,
                         &EditorDocument::updateCommentBox);
        QObject::connect(&m_controller, &CanvasController::commentBoxRemoved, m_document,
                         &EditorDocument::deleteCommentBox);
    }

    // A reference into the document's list, which may go stale as soon as the boxes change. Tests
    // that need an old value copy it. The list must not be empty.
    const CommentBoxModel &box() const { return m_document->commentBoxes().first(); }
    void drag(QPointF from, QPointF by)
    {
        m_controller.pointerDown({from, Qt::LeftButton, 0});
        // Four equal steps, so a gesture gives several reports that the history has to join. For
        // (200, 100) the first is (50, 25), well past the threshold of 10.
        for (int step = 1; step <= 4; ++step)
            m_controller.pointerMove({from + by * step / 4, Qt::LeftButton, 0});
        m_controller.pointerUp({from + by, Qt::NoButton, 0});
    }

    // Null until SetUp() has run, and not deleted by this class.
    EditorDocument *m_document = nullptr;
    ViewportHolder m_viewport;
    NodeSelection m_selection;
    CanvasController m_controller{&m_viewport, &m_selection};
};

// One drag, one resize, one stay in the editor: one step of the history each.
TEST_F(CommentBoxUndo, EachGestureIsOneStep)
{
    drag(textPoint(box()), {200, 100});
    EXPECT_EQ(box().position, QPointF(1200, 1100));
    // The handle is looked up after the move, from the box at its new place.
    drag(handlePoint(box()), {100, 40});
    EXPECT_EQ(box().size, QSizeF(300, 140));
    // No move in between, so this is a click on the text and opens the editor.
    m_controller.pointerDown({textPoint(box()), Qt::LeftButton, 0});
    m_controller.pointerUp({textPoint(box()), Qt::NoButton, 0});
    ASSERT_TRUE(m_controller.editingCommentId());
    for (const char *text : {"H", "He", "Hey"})
        m_controller.editCommentText(QString::fromLatin1(text));
    m_controller.finishCommentEditing();
    // The move, the resize and the three texts make one step each, although each of them was
    // reported more than once.
    EXPECT_EQ(m_document->history().count(), 3);

    m_document->history().undo();
    // One undo goes back to the text before editing began, not to "He".
    EXPECT_EQ(box().text, QString());
    m_document->history().undo();
    EXPECT_EQ(box().size, QSizeF(200, 100));
    // The second undo takes back the resize alone; the move before it is still in place.
    EXPECT_EQ(box().position, QPointF(1200, 1100));
    m_document->history().undo();
    EXPECT_EQ(box().position, QPointF(1000, 1000));
    // The box shows its record again.
    EXPECT_EQ(m_controller.shownCommentBox(0).position, QPointF(1000, 1000));
}

TEST_F(CommentBoxUndo, TheCloseButtonRemovesTheBoxWithItsTextAndUndoBringsItBack)
{
    CommentBoxModel withText = box();
    withText.text = QStringLiteral("notes");
    // Sent straight to the document without a gesture. The controller learns of it through the
    // document's signal.
    m_document->updateCommentBox(withText);
    m_controller.pointerDown({closePoint(box()), Qt::LeftButton, 0});
    // The removal comes with this release and not with the press, so the box is still there to
    // compute the point from.
    m_controller.pointerUp({closePoint(box()), Qt::NoButton, 0});
    EXPECT_TRUE(m_document->commentBoxes().isEmpty());
    // The controller does not drop the box itself. Its list is empty because the document
    // announced one without the box.
    EXPECT_TRUE(m_controller.commentBoxes().isEmpty());
    m_document->history().undo();
    ASSERT_EQ(m_document->commentBoxes().size(), 1);
    // The single undo takes back the removal and not the text change before it, so the box returns
    // with its text.
    EXPECT_EQ(box().text, QStringLiteral("notes"));
}

} // namespace
