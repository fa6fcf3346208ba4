// The editor's zoom controls, Fit, the zoom keys and the minimap, on a real MainScreen.
#include "canvas/canvas_area.h"
#include "canvas/canvas_controller.h"
#include "canvas/node_selection.h"
#include "canvas/viewport_holder.h"
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "editor/mini_map_panel.h"
#include "editor/top_bar.h"
#include "editor/zoom_controls.h"
#include "rules/canvas_geometry.h"
#include "rules/viewport_transform.h"
#include "shell/navigator.h"
#include "store/node_store.h"

#include "app/editor_fixture.h"
#include "support/app/app_test.h"

#include <QtCore/QPointer>
#include <QtGui/QPainterPath>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <ostream>

using namespace nodara;
using namespace nodara::test;

namespace {

NodeModel node(const QString &id, QPointF position, const QList<QString> &dependencies = {})
{
    NodeModel n;
    n.setId(id);
    n.setTitle(QStringLiteral("Node ") + id);
    n.setPosition(position);
    n.setColor(0xFFF44336);
    n.setDependencies(dependencies);
    return n;
}

class ZoomAndMiniMapTest : public EditorTest {
protected:
    ProjectModel project(const QList<NodeModel> &nodes = {
                             node(QStringLiteral("a"), {100, 100}),
                             node(QStringLiteral("b"), {2600, 1400}, {QStringLiteral("a")})})
    {
        ProjectModel p = ProjectModel::create(QStringLiteral("Road Map"));
        p.nodes = nodes;
        return p;
    }

    ViewportTransform view() const { return m_screen->viewport()->value(); }
    void setView(double scale, double tx, double ty)
    {
        m_screen->viewport()->setValue(ViewportTransform::fromScaleAndTranslation(scale, tx, ty));
    }
    QPointF areaCentre() const { return QRectF(m_screen->canvasArea()->rect()).center(); }
    // The panel's gaps to the canvas area's right and bottom edges.
    QPoint gaps(const QWidget *panel) const
    {
        const QSize area = m_screen->canvasArea()->size();
        const QRect box = panel->geometry();
        return {area.width() - (box.x() + box.width()), area.height() - (box.y() + box.height())};
    }
    // Where the floating panels cover the canvas area.
    QRectF panels() const
    {
        return QRectF(m_screen->zoomControls()->geometry().united(m_screen->miniMap()->geometry()));
    }
    void expectNoNodeUnderThePanels()
    {
        for (const NodeModel &n : m_screen->document()->nodes()) {
            const QRectF box(view().mapToView(n.position()),
                             view().mapToView(n.position() + QPointF(kNodeWidth, kNodeHeight)));
            EXPECT_FALSE(box.intersects(panels())) << n.id().toStdString();
        }
    }
    // Every node's box lies inside the canvas area.
    void expectAllNodesInView()
    {
        const QRectF area = m_screen->canvasArea()->rect();
        for (const NodeModel &n : m_screen->document()->nodes()) {
            const QRectF box(view().mapToView(n.position()),
                             view().mapToView(n.position() + QPointF(kNodeWidth, kNodeHeight)));
            EXPECT_TRUE(area.contains(box)) << n.id().toStdString();
        }
    }
};

// ---- The panels

TEST_F(ZoomAndMiniMapTest, PanelsSitAtTheCanvasAreasBottomRightAndFollowItsSize)
{
    MainScreen &screen = open(project());
    ZoomControls *zoom = screen.zoomControls();
    MiniMapPanel *map = screen.miniMap();
    ASSERT_EQ(zoom->parentWidget(), screen.canvasArea());
    ASSERT_EQ(map->parentWidget(), screen.canvasArea());
    for (const QSize window : {QSize(1280, 720), QSize(900, 600)}) {
        screen.window()->resize(window);
        QCoreApplication::processEvents();
        EXPECT_EQ(gaps(zoom), QPoint(20, 170));
        EXPECT_EQ(gaps(map), QPoint(20, 10));
        EXPECT_TRUE(zoom->isVisible());
        EXPECT_TRUE(map->isVisible());
    }
    // A 150 box inside a margin of 8, drawing 138 × 138 inside its border of 1 and a space
    // for the dots of 5.
    EXPECT_EQ(map->size(), QSize(166, 166));
    EXPECT_EQ(map->boxRect(), QRect(8, 8, 150, 150));
    EXPECT_EQ(map->drawingArea(), QRect(14, 14, 138, 138));
}

TEST_F(ZoomAndMiniMapTest, TheButtonsAreNamedByTheirTooltipsInOrder)
{
    MainScreen &screen = open(project());
    const ZoomControls *zoom = screen.zoomControls();
    const QList<QToolButton *> buttons = {zoom->zoomOutButton(), zoom->zoomInButton(),
                                          zoom->fitButton()};
    const QStringList names = {QStringLiteral("Zoom out"), QStringLiteral("Zoom in"),
                               QStringLiteral("Fit")};
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons.at(i)->toolTip(), names.at(i));
        EXPECT_EQ(buttons.at(i)->accessibleName(), names.at(i));
        EXPECT_TRUE(zoom->boxRect().contains(buttons.at(i)->geometry()));
        if (i > 0) {
            EXPECT_LT(buttons.at(i - 1)->x(), buttons.at(i)->x());
        }
    }
}

TEST_F(ZoomAndMiniMapTest, MapHidesBothPanelsAndANewEditorShowsThemAgain)
{
    MainScreen &screen = open(project());
    QPushButton *mapButton = screen.topBar()->labelledActionButtons().at(2);
    QTest::mouseClick(mapButton, Qt::LeftButton);
    EXPECT_FALSE(screen.showMiniMap());
    EXPECT_FALSE(screen.zoomControls()->isVisible());
    EXPECT_FALSE(screen.miniMap()->isVisible());
    // A rebuild for another reason keeps them hidden.
    screen.setToolMode(CanvasToolMode::pan);
    EXPECT_FALSE(screen.miniMap()->isVisible());
    QTest::mouseClick(mapButton, Qt::LeftButton);
    EXPECT_TRUE(screen.zoomControls()->isVisible());
    EXPECT_TRUE(screen.miniMap()->isVisible());

    screen.toggleMiniMap();
    m_root.reset();
    MainScreen &again = open(project());
    EXPECT_TRUE(again.showMiniMap());
    EXPECT_TRUE(again.zoomControls()->isVisible());
    EXPECT_TRUE(again.miniMap()->isVisible());
}

// ---- Zooming

TEST_F(ZoomAndMiniMapTest, TheButtonsZoomAboutTheCentreOfTheCanvasArea)
{
    MainScreen &screen = open(project());
    const ZoomControls *zoom = screen.zoomControls();
    setView(1, 0, 0);
    const QPointF centred = view().mapToCanvas(areaCentre());
    QTest::mouseClick(zoom->zoomInButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(view().scale(), 1.2);
    // The canvas area is 1035 × 650.
    EXPECT_NEAR(view().translation().x(), -1035 * 0.1, 1e-9);
    EXPECT_NEAR(view().translation().y(), -650 * 0.1, 1e-9);
    QTest::mouseClick(zoom->zoomOutButton(), Qt::LeftButton);
    EXPECT_NEAR(view().scale(), 1, 1e-12);
    const QPointF back = view().mapToView(centred);
    EXPECT_NEAR(back.x(), areaCentre().x(), 1e-9);
    EXPECT_NEAR(back.y(), areaCentre().y(), 1e-9);

    // At the limits the view stays as it is.
    setView(5, -40, -30);
    QTest::mouseClick(zoom->zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(view(), ViewportTransform::fromScaleAndTranslation(5, -40, -30));
    setView(0.11, 10, 20);
    QTest::mouseClick(zoom->zoomOutButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(view().scale(), 0.1);
}

TEST_F(ZoomAndMiniMapTest, FitShowsEveryNodeClearOfTheFloatingPanels)
{
    MainScreen &screen = open(project());
    setView(3, -5000, -4000);
    QTest::mouseClick(screen.zoomControls()->fitButton(), Qt::LeftButton);
    expectAllNodesInView();
    expectNoNodeUnderThePanels();
    // A node added far away comes into the next fit.
    screen.document()->addNode(node(QStringLiteral("c"), {4700, 4800}));
    EXPECT_FALSE(
        QRectF(screen.canvasArea()->rect()).contains(view().mapToView(QPointF(4700, 4800))));
    screen.fitView();
    expectAllNodesInView();
    expectNoNodeUnderThePanels();

    // With the panels hidden, the nodes' span (100 to 4900 by 100 to 4950) is centred in the
    // whole area.
    screen.toggleMiniMap();
    ASSERT_FALSE(screen.miniMap()->isVisible());
    screen.fitView();
    const QPointF middle = view().mapToView({2500, 2525});
    EXPECT_NEAR(middle.x(), areaCentre().x(), 1e-9);
    EXPECT_NEAR(middle.y(), areaCentre().y(), 1e-9);
}

TEST_F(ZoomAndMiniMapTest, FitTakesCommentBoxesAndLeavesOutNodesOffTheCanvasSayingSoOnce)
{
    ProjectModel p =
        project({node(QStringLiteral("a"), {100, 100}), node(QStringLiteral("lost"), {-900, 100}),
                 node(QStringLiteral("gone"), {100, 9000})});
    CommentBoxModel box;
    box.id = QStringLiteral("note");
    box.position = {3000, 3000};
    box.size = {300, 200};
    p.commentBoxes = {box};
    MainScreen &screen = open(p);
    screen.fitView();
    const QRectF area = screen.canvasArea()->rect();
    EXPECT_TRUE(area.contains(view().mapToView({100, 100})));
    EXPECT_TRUE(area.contains(view().mapToView({3300, 3200}))) << "the comment box is in the fit";
    EXPECT_EQ(bannerMessages(), QStringList{QStringLiteral("2 nodes lie outside the canvas")});
    screen.fitView();
    EXPECT_EQ(m_banners.size(), 1) << "said once per opening";
}

TEST_F(ZoomAndMiniMapTest, FitWithoutNodesShowsTheWholeCanvas)
{
    MainScreen &screen = open(project({}));
    setView(2, -300, -300);
    screen.fitView();
    const QSizeF canvas = screen.document()->canvasSize();
    const QRectF shown(view().mapToView({0, 0}),
                       view().mapToView({canvas.width(), canvas.height()}));
    EXPECT_TRUE(QRectF(screen.canvasArea()->rect()).contains(shown));
    EXPECT_FALSE(shown.intersects(panels()));
}

struct ZoomKeyCase {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The button that does the same.
    QToolButton *(ZoomControls::*button)() const;
};

void PrintTo(const ZoomKeyCase &c, std::ostream *out)
{
    *out << c.name;
}

class ZoomKeyTest : public ZoomAndMiniMapTest, public ::testing::WithParamInterface<ZoomKeyCase> {};

TEST_P(ZoomKeyTest, DoesWhatItsButtonDoes)
{
    const ZoomKeyCase &c = GetParam();
    MainScreen &screen = open(project());
    setView(0.5, 120, -40);
    QTest::mouseClick((screen.zoomControls()->*c.button)(), Qt::LeftButton);
    const ViewportTransform expected = view();
    ASSERT_NE(expected, ViewportTransform::fromScaleAndTranslation(0.5, 120, -40));
    setView(0.5, 120, -40);
    // Sent to a part of the screen, as a key typed while the canvas is under the pointer.
    QTest::keyClick(screen.canvasArea(), c.key, c.modifiers);
    EXPECT_EQ(view(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ZoomKeyTest,
    ::testing::Values(
        ZoomKeyCase{"ctrl equals", Qt::Key_Equal, Qt::ControlModifier, &ZoomControls::zoomInButton},
        ZoomKeyCase{"ctrl plus", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier,
                    &ZoomControls::zoomInButton},
        ZoomKeyCase{"ctrl keypad plus", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier,
                    &ZoomControls::zoomInButton},
        ZoomKeyCase{"ctrl minus", Qt::Key_Minus, Qt::ControlModifier, &ZoomControls::zoomOutButton},
        ZoomKeyCase{"ctrl keypad minus", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier,
                    &ZoomControls::zoomOutButton},
        ZoomKeyCase{"ctrl zero", Qt::Key_0, Qt::ControlModifier, &ZoomControls::fitButton}));

TEST_F(ZoomAndMiniMapTest, ZoomKeysWithoutControlLeaveTheView)
{
    MainScreen &screen = open(project());
    setView(0.5, 120, -40);
    for (const Qt::Key key : {Qt::Key_Equal, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_0})
        QTest::keyClick(&screen, key);
    QTest::keyClick(&screen, Qt::Key_0, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(view(), ViewportTransform::fromScaleAndTranslation(0.5, 120, -40));
}

// ---- The minimap

TEST_F(ZoomAndMiniMapTest, TheMinimapFollowsTheMapAndRedrawsOnlyWhenItChanges)
{
    MainScreen &screen = open(project());
    MiniMapPanel *map = screen.miniMap();
    map->refreshPicture(1);
    const int drawn = map->picturesDrawn();
    const QPoint inside = map->drawingArea().topLeft();
    // On the 5000 × 5000 canvas, (2500, 2500) is the middle of the 138-pixel area.
    const QPoint dot = inside + QPoint(69, 69);
    EXPECT_EQ(map->picture().pixelColor(dot).alpha(), 3) << "only the frame there";

    // What the editor gives again unchanged draws nothing.
    screen.setToolMode(CanvasToolMode::pan);
    map->refreshPicture(1);
    EXPECT_EQ(map->picturesDrawn(), drawn);

    screen.document()->addNode(node(QStringLiteral("c"), {2500, 2500}));
    map->refreshPicture(1);
    EXPECT_EQ(map->picturesDrawn(), drawn + 1);
    EXPECT_GT(map->picture().pixelColor(dot).alpha(), 100);
    EXPECT_NEAR(map->picture().pixelColor(dot).red(), 0xF4, 6);

    // A smaller canvas puts the node outside the drawing area: another picture.
    screen.document()->setCanvasSize(QSizeF(2000, 2000));
    map->refreshPicture(1);
    EXPECT_EQ(map->picturesDrawn(), drawn + 2);
    EXPECT_EQ(map->picture().pixelColor(dot).alpha(), 3);

    // A sharper screen draws it again, at its pixel ratio.
    map->refreshPicture(2);
    EXPECT_EQ(map->picture().size(), QSize(332, 332));
    EXPECT_EQ(map->picturesDrawn(), drawn + 3);
}

// Nodes at the canvas's corners show as whole dots inside the box's rounded border.
TEST_F(ZoomAndMiniMapTest, DotsAtTheCanvasCornersStayInsideTheRoundedBox)
{
    MainScreen &screen = open(project());
    MiniMapPanel *map = screen.miniMap();
    screen.document()->moveNodes({{QStringLiteral("a"), {0, 0}}});
    // The largest corner a node can take, as the canvas clamps it.
    screen.document()->moveNodes({{QStringLiteral("b"), {4800, 4850}}});
    map->refreshPicture(1);
    const QImage picture = map->picture();
    QPainterPath inside;
    const qreal radius = FrostedPanel::kBoxRadius - FrostedPanel::kBoxBorderWidth;
    inside.addRoundedRect(QRectF(map->insideRect()), radius, radius);
    int lit = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y).alpha() < 40)
                continue;
            ++lit;
            EXPECT_TRUE(inside.contains(QPointF(x + 0.5, y + 0.5))) << x << ", " << y;
        }
    }
    EXPECT_GT(lit, 20) << "both dots drawn";
    // The top-left dot is whole: as wide as it is drawn in the middle of the area.
    const QPoint corner = map->toPanel({0, 0}).toPoint();
    EXPECT_GT(picture.pixelColor(corner - QPoint(2, 0)).alpha(), 40);
    EXPECT_GT(picture.pixelColor(corner - QPoint(0, 2)).alpha(), 40);
}

// The minimap outlines the part of the canvas in view; a click or a drag on it centres the view
// there at the same scale.
TEST_F(ZoomAndMiniMapTest, TheMinimapOutlinesTheViewAndAClickOrDragCentresIt)
{
    MainScreen &screen = open(project());
    MiniMapPanel *map = screen.miniMap();
    const QSizeF area = screen.canvasArea()->size();
    setView(0.5, 0, 0);
    EXPECT_EQ(map->visibleCanvas(), QRectF(QPointF(0, 0), area * 2));

    // The outline's left edge, half-way down, is drawn in the accent colour.
    const QImage shown = map->grab().toImage();
    const QRectF outline(map->toPanel({0, 0}), map->toPanel(QPointF(area.width() * 2, 0) +
                                                            QPointF(0, area.height() * 2)));
    const QColor edge =
        shown.pixelColor(QPoint(map->drawingArea().left(), qRound(outline.center().y())));
    EXPECT_GT(edge.blue(), 150);
    EXPECT_GT(edge.green(), 150);
    EXPECT_LT(edge.red(), 120);

    // The middle of the 138-pixel area stands for the middle of the 5000 × 5000 canvas.
    const double pixel = 5000.0 / 138;
    const QPoint middle = map->drawingArea().topLeft() + QPoint(69, 69);
    QTest::mouseClick(map, Qt::LeftButton, {}, middle);
    const QPointF centred = view().mapToCanvas(areaCentre());
    EXPECT_NEAR(centred.x(), 2500, pixel);
    EXPECT_NEAR(centred.y(), 2500, pixel);
    EXPECT_DOUBLE_EQ(view().scale(), 0.5);

    // A drag follows the pointer.
    const QPoint nearCorner = map->drawingArea().topLeft() + QPoint(30, 15);
    QTest::mousePress(map, Qt::LeftButton, {}, middle);
    QTest::mouseMove(map, nearCorner);
    QTest::mouseRelease(map, Qt::LeftButton, {}, nearCorner);
    const QPointF followed = view().mapToCanvas(areaCentre());
    EXPECT_NEAR(followed.x(), 30 * pixel, pixel);
    EXPECT_NEAR(followed.y(), 15 * pixel, pixel);
}

// A large map's picture comes from the background: the old one stays up meanwhile, and inputs
// that change during a drawing are drawn next, so the latest inputs win.
TEST_F(ZoomAndMiniMapTest, ALargeMapIsDrawnInTheBackgroundAndTheLatestInputsWin)
{
    MainScreen &screen = open(project());
    MiniMapPanel *map = screen.miniMap();
    map->refreshPicture(1);
    const QImage before = map->picture();
    const int drawn = map->picturesDrawn();
    const QPoint inside = map->drawingArea().topLeft();
    const auto crowd = [](QPointF position) {
        QList<NodeModel> nodes;
        for (int i = 0; i < MiniMapPanel::kDrawInBackgroundFromNodes; ++i)
            nodes.append(node(QString::number(i), position));
        return nodes;
    };
    const QSizeF canvas(5000, 5000);
    // (1000, 4000) and (4000, 1000) of the canvas: two far corners of the area.
    const QPoint first = inside + QPoint(28, 110), second = inside + QPoint(110, 28);

    map->setInputs(crowd({1000, 4000}), {}, canvas);
    map->refreshPicture(1);
    EXPECT_TRUE(map->isDrawing());
    EXPECT_EQ(map->picture(), before);
    // Changed again before that picture is taken: drawn after it.
    map->setInputs(crowd({4000, 1000}), {}, canvas);
    map->refreshPicture(1);

    // The panel may not be on screen: ask for the picture as its paints would.
    for (int i = 0; i < 1000 && (map->isDrawing() || map->picturesDrawn() < drawn + 2); ++i) {
        QTest::qWait(5);
        map->refreshPicture(1);
    }
    EXPECT_FALSE(map->isDrawing());
    EXPECT_EQ(map->picturesDrawn(), drawn + 2);
    EXPECT_EQ(map->picture().pixelColor(first).alpha(), 3);
    EXPECT_GT(map->picture().pixelColor(second).alpha(), 100);
}

TEST_F(ZoomAndMiniMapTest, ClicksOnThePanelsDoNotReachTheCanvas)
{
    MainScreen &screen = open(project());
    CanvasController *canvas = screen.canvasArea()->controller();
    setView(1, 0, 0);
    canvas->selection()->replace({QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_EQ(canvas->selection()->ids().size(), 2);
    QTest::mouseClick(screen.zoomControls(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(view(), ViewportTransform::fromScaleAndTranslation(1, 0, 0));
    // The minimap steers the view, and only the view.
    QTest::mouseClick(screen.miniMap(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(screen.miniMap(), Qt::LeftButton, {}, QPoint(80, 80));
    EXPECT_EQ(canvas->selection()->ids().size(), 2);
    // The same click on bare canvas clears the selection.
    QTest::mouseClick(screen.canvasArea(), Qt::LeftButton, {}, QPoint(500, 20));
    EXPECT_TRUE(canvas->selection()->ids().isEmpty());
}

} // namespace
