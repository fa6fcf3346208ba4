// Editing a comment box's text in place on the canvas area, and the boxes' hover texts.
#include "canvas/canvas_area.h"
#include "canvas/canvas_controller.h"
#include "canvas/comment_box_editor.h"
#include "canvas/node_selection.h"
#include "canvas/viewport_holder.h"
#include "render/comment_box_view.h"
#include "rules/viewport_transform.h"

#include <QtGui/QFontInfo>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace nodara;

namespace {

// The widget, its controller and the rendered frames share this size, so at scale 1 without
// translation a canvas point and its pixel in a frame have the same numbers.
constexpr QSize kView(800, 600);

// Leaves the size at the model's default. The typing test below counts on that default being 200
// wide.
CommentBoxModel makeBox(const char *id, QPointF position, const QString &text = {})
{
    CommentBoxModel box;
    box.id = QString::fromLatin1(id);
    box.position = position;
    box.text = text;
    return box;
}

// Counts the pixels whose red, green and blue are all above 120, so light text counts and a dark
// or strongly coloured pixel does not. The area must lie inside the image, because QImage::pixel
// has no valid result outside it.
int brightPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=. An
    // area with top 116 and height 17 covers rows 116 to 132.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 120 && qGreen(p) > 120 && qBlue(p) > 120 ? 1 : 0;
        }
    }
    return count;
}

// A shown canvas area over a 5000 × 5000 canvas with one box "c" at (100, 100) holding
// "Milk and eggs"; its reports are answered like the editor does, with a new list at once.
class CommentBoxEditing : public ::testing::Test {
protected:
    CommentBoxEditing()
    {
        m_area.resize(kView);
        m_area.controller()->setViewSize(kView);
        m_area.controller()->setDragThreshold(4);
        m_area.setCanvasSize({5000, 5000});
        m_area.setCommentBoxes({makeBox("c", {100, 100}, QStringLiteral("Milk and eggs"))});
        // The slot runs inside the controller's own report, so the new list arrives before the
        // call that caused it returns. It replaces the whole list with the reported box, which
        // works because the fixture has a single box.
        QObject::connect(m_area.controller(), &CanvasController::commentBoxChanged, &m_area,
                         [this](const CommentBoxModel &box, int) {
                             ++m_reports;
                             m_area.setCommentBoxes({box});
                         });
        // Keyboard focus needs an active window: QApplication::focusWidget(), which the scale test
        // checks, is null while no window of the application is active.
        m_area.show();
        m_area.activateWindow();
        (void)QTest::qWaitForWindowActive(&m_area);
    }

    // Sets the holder that the canvas area also points to, so a call made while the editor is open
    // acts like a pan or zoom.
    void look(double scale, QPointF translation)
    {
        m_viewport.setValue(
            ViewportTransform::fromScaleAndTranslation(scale, translation.x(), translation.y()));
    }
    // Returns a copy, so a value taken before a report keeps the old text and size. The list must
    // not be empty.
    CommentBoxModel box() const { return m_area.controller()->commentBoxes().first(); }
    QPointF toView(QPointF canvasPoint) const
    {
        return m_viewport.value().mapToView(canvasPoint);
    }
    // sendEvent delivers before it returns, so tests can check the result on the next line. `held`
    // is the button state after the event, which is why a release passes NoButton.
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, m_area.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&m_area, &event);
    }
    void clickAt(QPointF viewPoint)
    {
        send(QEvent::MouseButtonPress, viewPoint, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, viewPoint, Qt::LeftButton, Qt::NoButton);
    }
    // Clicks 40 right and 20 down from the box's corner, (140, 120) for the fixture's box, which
    // is on its text. The result is null if no editor opened, so callers assert it before use.
    CommentBoxEditor *openEditor()
    {
        clickAt(toView(box().position + QPointF(40, 20)));
        return m_area.commentEditor();
    }
    // toAlignedRect() rounds outwards to the smallest whole-pixel rectangle that holds the mapped
    // one. The editor's geometry has to round the same way to compare equal at fractional scales.
    QRect textRectInView() const
    {
        return m_area.viewTransform().mapRect(CommentBoxView::textRect(box())).toAlignedRect();
    }

    // The area keeps pointers to the holder and the selection, so both are declared before it:
    // they are built first and destroyed last.
    ViewportHolder m_viewport;
    NodeSelection m_selection;
    CanvasArea m_area{&m_viewport, &m_selection};
    int m_reports = 0;
};

struct ScaleCase {
    double scale;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter when a
// case fails. It must stay in the namespace of its type.
void PrintTo(const ScaleCase &c, std::ostream *out)
{
    *out << "scale " << c.scale;
}

class EditorAtScale : public CommentBoxEditing, public ::testing::WithParamInterface<ScaleCase> {};

// A click on the text lays a real editor over it, at the view's scale, holding the text.
TEST_P(EditorAtScale, LiesOverTheTextAtTheViewsScale)
{
    const double scale = GetParam().scale;
    look(scale, {30, -40});
    CommentBoxEditor *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->accessibleName(), QStringLiteral("Comment"));
    EXPECT_EQ(editor->placeholderText(), QStringLiteral("Write something..."));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Milk and eggs"));
    EXPECT_EQ(editor->geometry(), textRectInView());
    // QFontInfo describes the font really in use, which may differ slightly from the requested
    // size, hence the tolerance of one pixel.
    EXPECT_NEAR(QFontInfo(editor->font()).pixelSize(), CommentBoxView::kFontSize * scale, 1);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(m_area.controller()->editingCommentId(), QStringLiteral("c"));
    // Opening the editor is no change, so a mere click must not reach the owner of the boxes as an
    // edit.
    EXPECT_EQ(m_reports, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorAtScale, ::testing::Values(ScaleCase{1}, ScaleCase{2}));

TEST_F(CommentBoxEditing, TheEditorFollowsPansAndZooms)
{
    look(1, {0, 0});
    CommentBoxEditor *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // Nothing but the viewport changes here, so the editor has to follow the holder by itself.
    look(1.5, {-60, 25});
    EXPECT_EQ(editor->geometry(), textRectInView());
    EXPECT_EQ(editor->scale(), 1.5);
}

TEST_F(CommentBoxEditing, TypingGrowsTheBoxAndDeletingLeavesIt)
{
    look(1, {0, 0});
    // Swaps the fixture's text for an empty one, so that the typed lines are the box's whole text.
    m_area.setCommentBoxes({makeBox("c", {100, 100})});
    CommentBoxEditor *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    for (const char *line : {"one", "two", "three", "four"}) {
        QTest::keyClicks(editor, QString::fromLatin1(line));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Typed without a Return after it. One more would make a sixth, empty line and change both the
    // text and the required height.
    QTest::keyClicks(editor, QStringLiteral("five"));
    const QString fiveLines = QStringLiteral("one\ntwo\nthree\nfour\nfive");
    EXPECT_EQ(box().text, fiveLines);
    const double grown = CommentBoxView::requiredHeight(fiveLines, 200);
    // Makes sure that five lines really need more than 100, as otherwise the size check below
    // could pass without any growth.
    EXPECT_GT(grown, 100);
    EXPECT_EQ(box().size, QSizeF(200, grown));
    // The editor grew with the box, still over its text.
    EXPECT_EQ(editor->geometry(), textRectInView());
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(box().text, QString());
    EXPECT_EQ(box().size, QSizeF(200, grown));
}

// A record with another text (an undo) reaches the open editor, the caret at its end.
TEST_F(CommentBoxEditing, ANewTextFromOutsideReplacesTheEditorsWithTheCaretAtTheEnd)
{
    look(1, {0, 0});
    CommentBoxEditor *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The caret is put at the start first, so finding it at the end later proves that the
    // replacement moved it.
    QTextCursor start = editor->textCursor();
    start.movePosition(QTextCursor::Start);
    editor->setTextCursor(start);
    const QString undone = QStringLiteral("Milk, eggs and bread");
    // The box keeps the id "c", so the open editor stays and takes the new text, rather than
    // closing as it does when its box goes away.
    m_area.setCommentBoxes({makeBox("c", {100, 100}, undone)});
    EXPECT_EQ(editor->toPlainText(), undone);
    EXPECT_EQ(editor->textCursor().position(), undone.size());
    // Taking it reports nothing back.
    EXPECT_EQ(m_reports, 0);
}

// While the editor is open the box is painted without its text; Escape closes the editor and
// the painted text comes back.
TEST_F(CommentBoxEditing, EscapeEndsEditingAndTheBoxShowsItsTextAgain)
{
    look(1, {0, 0});
    // Starts 16 units right of and below the box's corner, where its first line of text is
    // painted.
    const QRect firstLine(116, 116, 120, 17);
    // Glyph shapes depend on the installed font, so the check asks for more than a handful of
    // bright pixels and not for an exact count.
    EXPECT_GT(brightPixels(m_area.renderFrame(kView, 1.0), firstLine), 10);
    CommentBoxEditor *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(brightPixels(m_area.renderFrame(kView, 1.0), firstLine), 0);
    QPointer<CommentBoxEditor> watched(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(m_area.commentEditor(), nullptr);
    EXPECT_FALSE(m_area.controller()->editingCommentId());
    // commentEditor() is already null, but the widget itself goes through a deferred delete, which
    // waits for the event loop. Sending those events by hand lets the QPointer show that it was
    // really destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_GT(brightPixels(m_area.renderFrame(kView, 1.0), firstLine), 10);
}

TEST_F(CommentBoxEditing, APressElsewhereOnTheCanvasEndsEditing)
{
    look(1, {0, 0});
    ASSERT_NE(openEditor(), nullptr);
    clickAt({600, 500});
    EXPECT_EQ(m_area.commentEditor(), nullptr);
}

TEST_F(CommentBoxEditing, RemovingTheBoxClosesItsEditor)
{
    look(1, {0, 0});
    ASSERT_NE(openEditor(), nullptr);
    m_area.setCommentBoxes({});
    EXPECT_EQ(m_area.commentEditor(), nullptr);
}

// --- hover texts -------------------------------------------------------------------------------

struct TipCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    // A canvas point given the box.
    QPointF (*where)(const CommentBoxModel &);
    const char *expected;
};

void PrintTo(const TipCase &c, std::ostream *out)
{
    *out << c.name;
}

class HoverText : public CommentBoxEditing, public ::testing::WithParamInterface<TipCase> {};

TEST_P(HoverText, NamesTheControlUnderThePointer)
{
    // A scale other than 1 makes the lookup convert the pointer's view position to canvas units,
    // in which the control rectangles are given.
    look(2, {-100, -100});
    const TipCase &c = GetParam();
    // An empty expected text stands for no hover text. QString compares null and empty as equal,
    // so either result passes.
    EXPECT_EQ(m_area.toolTipAt(toView(c.where(box()))), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HoverText,
    ::testing::Values(
        TipCase{"close", [](const CommentBoxModel &b) { return CommentBoxView::closeRect(b).center(); },
                "Remove Comment"},
        TipCase{"handle",
                [](const CommentBoxModel &b) { return CommentBoxView::handleRect(b).center(); },
                "Drag to Resize"},
        TipCase{"text", [](const CommentBoxModel &b) { return b.position + QPointF(30, 20); }, ""},
        TipCase{"outside", [](const CommentBoxModel &b) { return b.position - QPointF(5, 5); },
                ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CommentBoxEditing, ACardOverTheControlsHidesTheirHoverText)
{
    look(1, {0, 0});
    NodeModel card;
    card.setId(QStringLiteral("n"));
    // Puts the card's corner 20 units up and left of the handle's centre, so the tested point lies
    // on the card as well as on the handle.
    card.setPosition(CommentBoxView::handleRect(box()).center() - QPointF(20, 20));
    m_area.setNodes({card});
    EXPECT_EQ(m_area.toolTipAt(toView(CommentBoxView::handleRect(box()).center())), QString());
}

} // namespace
