// The editor's canvas settings, canvas colour and tag dialogs, driven through a real editor
// screen: what each control changes at once, what Save refuses, and the undo steps they make.
#include "canvas/canvas_area.h"
#include "canvas/viewport_holder.h"
#include "dialogs/color_swatch.h"
#include "dialogs/edit_tags_dialog.h"
#include "dialogs/node_editor_dialog.h"
#include "editor/canvas_color_dialog.h"
#include "editor/canvas_settings_dialog.h"
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "editor/top_bar.h"
#include "model/project_file.h"
#include "rules/viewport_transform.h"
#include "shell/banner.h"
#include "shell/navigator.h"
#include "shell/toggle_switch.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/project_store.h"
#include "store/store_keys.h"

#include "app/editor_fixture.h"
#include "support/app/accessible_tree.h"
#include "support/app/app_test.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <ostream>
#include <variant>

using namespace nodara;
using namespace nodara::test;

namespace {

// Opaque, as 0xAARRGGBB. Tests expect it as the only colour once the grid is hidden, after a reset
// and in an editor opened anew.
constexpr QRgb kDefaultCanvas = 0xFF0F1013;

NodeModel node(const QString &id, QPointF position, const QList<QString> &tags = {})
{
    NodeModel n;
    n.setId(id);
    n.setTitle(QStringLiteral("Node ") + id);
    n.setPosition(position);
    n.setTags(tags);
    return n;
}

// A case's name as a test's name: letters and digits, the rest underscores.
std::string testName(const char *name)
{
    // gtest accepts only letters, digits and underscores in parameter names, so "below the
    // smallest" becomes "below_the_smallest". The cast to unsigned char is needed because isalnum
    // is undefined for negative char values.
    std::string result = name;
    for (char &ch : result) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return result;
}

QString accessibleName(QWidget *widget)
{
    // A widget may have no accessible interface. The empty name returned then matches none of the
    // names the tests expect.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

class EditorDialogsTest : public EditorTest {
protected:
    // Later numbers rest on these values: b at x 700 lies outside a narrow canvas, only a carries
    // a tag, and the three tags give the tag dialog its rows in this order.
    ProjectModel project()
    {
        ProjectModel p = ProjectModel::create(QStringLiteral("Road Map"));
        // Nodes away from the top-left corner, where the frame tests look at the bare canvas.
        p.nodes = {node(QStringLiteral("a"), {300, 300}, {QStringLiteral("alpha")}),
                   node(QStringLiteral("b"), {700, 500})};
        p.canvasWidth = 5000;
        p.canvasHeight = 3000;
        p.tags = {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")};
        return p;
    }

    MainScreen &open(const ProjectModel &p) { return EditorTest::open(p, {1280, 720}); }

    // Null when no dialog is open or when the top one is of another type, so a single check covers
    // both.
    template <typename Dialog> Dialog *top()
    {
        return qobject_cast<Dialog *>(navigator().topDialog());
    }

    // Opens the dialog through the screen's own method, as the editor does. A function that
    // returns a value cannot use ASSERT, so a failure is recorded here and the caller must still
    // check for null before going on.
    CanvasSettingsDialog *openSettings()
    {
        m_screen->showCanvasSettingsDialog();
        auto *dialog = top<CanvasSettingsDialog>();
        EXPECT_TRUE(dialog);
        return dialog;
    }

    // The colour dialog's swatches, in the order a screen reader meets them.
    static QList<ColorSwatch *> swatchesOf(QWidget *dialog)
    {
        // Walking the accessible elements gives the reading order, which the palette test compares
        // by index. Elements that are not swatches are left out.
        QList<ColorSwatch *> found;
        for (const AccessibleElement &element : accessibleElements(dialog)) {
            if (auto *swatch = qobject_cast<ColorSwatch *>(element.object))
                found.append(swatch);
        }
        return found;
    }
    static QPushButton *buttonOf(QWidget *dialog, const QString &name)
    {
        QPushButton *found = findAccessible<QPushButton>(dialog, name);
        EXPECT_TRUE(found) << "no button " << name.toStdString();
        return found;
    }

    // The settings dialog's controls, by the names their labels give them.
    static ToggleSwitch *switchOf(QWidget *dialog, const QString &name)
    {
        ToggleSwitch *found = findAccessible<ToggleSwitch>(dialog, name);
        EXPECT_TRUE(found) << "no switch " << name.toStdString();
        return found;
    }
    static QSlider *speedSlider(QWidget *dialog)
    {
        // Unlike switchOf and buttonOf, this finder and the two field finders below report nothing
        // when they find no match. The caller gets whatever findAccessible returned.
        return findAccessible<QSlider>(dialog, QStringLiteral("Animation Speed"));
    }
    static QLineEdit *widthField(QWidget *dialog)
    {
        return findAccessible<QLineEdit>(dialog, QStringLiteral("Canvas Width"));
    }
    static QLineEdit *heightField(QWidget *dialog)
    {
        return findAccessible<QLineEdit>(dialog, QStringLiteral("Canvas Height"));
    }
    // The speed the dialog writes beside its slider.
    static bool showsSpeed(QWidget *dialog, const QString &text)
    {
        // The label is searched for by the very text it should show, so a wrong speed finds no
        // label and the result is false.
        const QLabel *label = findAccessible<QLabel>(dialog, text);
        return label && label->isVisible();
    }

    CanvasColorDialog *openColors()
    {
        m_screen->showCanvasColorPicker();
        auto *dialog = top<CanvasColorDialog>();
        EXPECT_TRUE(dialog);
        return dialog;
    }

    EditTagsDialog *openTags()
    {
        m_screen->addOrEditTag();
        auto *dialog = top<EditTagsDialog>();
        EXPECT_TRUE(dialog);
        return dialog;
    }

    // A failed ASSERT leaves only this helper, not the calling test. The failure is recorded and
    // the test goes on to its next line.
    static void click(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Types into the field as a user would, after clearing it.
    static void retype(QLineEdit *field, const QString &text)
    {
        // A row just added shows once the event loop has run.
        ASSERT_TRUE(waitFor([field] { return field->isVisible(); }));
        // Clearing and typing are real key presses, so the dialog sees each stage. Retyping 800
        // passes through an empty field, 8 and 80, and those unusable texts must do no harm on the
        // way.
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    QSizeF canvasSize() const { return m_screen->document()->canvasSize(); }

    // The canvas's top-left corner at scale 1 (no node lies there), as the canvas draws it.
    QImage canvasCorner()
    {
        // The default transform puts the map's origin at the frame's corner. This replaces the
        // editor's current view, so a test that cares about scroll or zoom must set it again
        // afterwards.
        m_screen->viewport()->setValue(ViewportTransform());
        // copy() gives the caller pixels of its own, so a later frame cannot alter an image still
        // being compared, such as withGrid.
        return m_screen->canvasArea()->renderFrame(QSize(90, 90), 1.0).copy();
    }

    // A result with one entry means the image is a flat area of that colour. This lets a test
    // check a whole frame without choosing single pixels.
    static QSet<QRgb> colours(const QImage &image)
    {
        QSet<QRgb> found;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                found.insert(image.pixel(x, y));
        }
        return found;
    }
};

// ---- Canvas settings: opening

TEST_F(EditorDialogsTest, SettingsOpenWithTheEditorsValuesOverAnInertScreen)
{
    ProjectModel p = project();
    // A fractional height shows that the field keeps the exact value, while the whole width is
    // written with ".0".
    p.canvasHeight = 3000.25;
    MainScreen &screen = open(p);
    CanvasSettingsDialog *dialog = openSettings();
    ASSERT_TRUE(dialog);

    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Canvas Settings"));
    EXPECT_TRUE(switchOf(dialog, QStringLiteral("Show Grid"))->isChecked());
    EXPECT_FALSE(switchOf(dialog, QStringLiteral("Animation"))->isChecked());
    EXPECT_FALSE(switchOf(dialog, QStringLiteral("Blur Effect"))->isChecked());
    EXPECT_TRUE(showsSpeed(dialog, QStringLiteral("3.0")));
    // 3.0 lies between the first two steps and shows there until the slider moves.
    EXPECT_GT(speedSlider(dialog)->value(), speedSlider(dialog)->minimum());
    // The slider spans 0.5 to 100, so 3.0 lies (3 - 0.5) / 99.5, about 2.5 percent, along it. That
    // is past the minimum but well short of the first step at a tenth of the range.
    EXPECT_LT(speedSlider(dialog)->value(),
              speedSlider(dialog)->minimum() +
                  (speedSlider(dialog)->maximum() - speedSlider(dialog)->minimum()) / 10);
    EXPECT_EQ(widthField(dialog)->text(), QStringLiteral("5000.0"));
    EXPECT_EQ(heightField(dialog)->text(), QStringLiteral("3000.25"));

    EXPECT_TRUE(navigator().isScreenInert());
    EXPECT_FALSE(screen.isEnabled());
    // Opening changes nothing.
    EXPECT_EQ(screen.document()->history().count(), 0);
    EXPECT_FALSE(screen.document()->isModified());
}

// Each control is looked up by name, then checked for that exact name and for being visible. The
// label texts are checked separately, because an accessible name alone does not put any words on
// the dialog.
TEST_F(EditorDialogsTest, EverySettingsControlIsNamedByItsLabel)
{
    open(project());
    CanvasSettingsDialog *dialog = openSettings();
    ASSERT_TRUE(dialog);
    const QList<std::pair<QWidget *, QString>> controls{
        {switchOf(dialog, QStringLiteral("Show Grid")), QStringLiteral("Show Grid")},
        {switchOf(dialog, QStringLiteral("Animation")), QStringLiteral("Animation")},
        {switchOf(dialog, QStringLiteral("Blur Effect")), QStringLiteral("Blur Effect")},
        {speedSlider(dialog), QStringLiteral("Animation Speed")},
        {widthField(dialog), QStringLiteral("Canvas Width")},
        {heightField(dialog), QStringLiteral("Canvas Height")},
        {buttonOf(dialog, QStringLiteral("Cancel")), QStringLiteral("Cancel")},
        {buttonOf(dialog, QStringLiteral("Save")), QStringLiteral("Save")},
    };
    for (const auto &[control, name] : controls) {
        ASSERT_TRUE(control) << name.toStdString();
        EXPECT_EQ(accessibleName(control), name);
        EXPECT_TRUE(control->isVisible()) << name.toStdString();
    }
    // The visible labels and help texts.
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        texts.append(label->text());
    for (const char *text :
         {"Show Grid", "Animation", "Blur Effect", "Animation Speed", "Canvas Width",
          "Canvas Height", "Enter width in pixels (min 500)", "Enter height in pixels (min 500)"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
}

// ---- Canvas settings: display settings take effect at once

struct SwitchCase {
    const char *name;
    // The switch's label, its accessible name.
    const char *control;
    // A pointer to the getter lets one test body read whichever setting the case is about.
    bool (MainScreen::*setting)() const;
};

void PrintTo(const SwitchCase &c, std::ostream *out)
{
    *out << c.name;
}

class EditorSettingsSwitchTest : public EditorDialogsTest,
                                 public ::testing::WithParamInterface<SwitchCase> {};

// The setting must follow each click while the dialog is still open, in both directions. It
// belongs to the screen and not to the document, so the history stays empty throughout.
TEST_P(EditorSettingsSwitchTest, FlipsTheEditorsSettingAtOnceAndOutsideTheHistory)
{
    const SwitchCase c = GetParam();
    MainScreen &screen = open(project());
    CanvasSettingsDialog *dialog = openSettings();
    ASSERT_TRUE(dialog);
    const bool before = (screen.*c.setting)();

    click(switchOf(dialog, QString::fromUtf8(c.control)));
    EXPECT_EQ((screen.*c.setting)(), !before);
    EXPECT_EQ(navigator().topDialog(), dialog) << "the dialog stays open";
    click(switchOf(dialog, QString::fromUtf8(c.control)));
    EXPECT_EQ((screen.*c.setting)(), before);

    // A third click leaves the setting changed, so that Cancel has something it could wrongly put
    // back.
    click(switchOf(dialog, QString::fromUtf8(c.control)));
    click(buttonOf(dialog, QStringLiteral("Cancel")));
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_EQ((screen.*c.setting)(), !before) << "Cancel undoes nothing";
    EXPECT_EQ(screen.document()->history().count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, EditorSettingsSwitchTest,
    ::testing::Values(SwitchCase{"ShowGrid", "Show Grid", &MainScreen::showGrid},
                      SwitchCase{"Animation", "Animation", &MainScreen::animation},
                      SwitchCase{"BlurEffect", "Blur Effect", &MainScreen::blurEffect}),
    [](const ::testing::TestParamInfo<SwitchCase> &info) { return testName(info.param.name); });

TEST_F(EditorDialogsTest, ShowGridOffHidesTheGridBeforeTheDialogCloses)
{
    open(project());
    const QImage withGrid = canvasCorner();
    // If the grid did not show here, the later check for a single colour would pass without the
    // switch doing anything.
    ASSERT_GT(colours(withGrid).size(), 1) << "the grid's lines show on the bare canvas";

    CanvasSettingsDialog *dialog = openSettings();
    ASSERT_TRUE(dialog);
    click(switchOf(dialog, QStringLiteral("Show Grid")));
    ASSERT_EQ(navigator().topDialog(), dialog);
    const QImage bare = canvasCorner();
    EXPECT_EQ(colours(bare), QSet<QRgb>{kDefaultCanvas});
}

// One step is (100 - 0.5) / 10 = 9.95, so the first step up is 0.5 + 9.95 = 10.45 and the second
// 20.4. The ends must be exact, while the steps between allow for rounding in the arithmetic.
TEST_F(EditorDialogsTest, TheSpeedSliderMovesInTenEqualStepsAndLabelsWithOneDecimal)
{
    MainScreen &screen = open(project());
    CanvasSettingsDialog *dialog = openSettings();
    ASSERT_TRUE(dialog);
    QSlider *slider = speedSlider(dialog);
    slider->setFocus();

    // From 3.0 one step up lands on the second step, 10.45.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_NEAR(screen.animationSpeed(), 10.45, 1e-9);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_NEAR(screen.animationSpeed(), 20.4, 1e-9);
    EXPECT_TRUE(showsSpeed(dialog, QStringLiteral("20.4")));
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_DOUBLE_EQ(screen.animationSpeed(), 100);
    EXPECT_TRUE(showsSpeed(dialog, QStringLiteral("100.0")));
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(screen.animationSpeed(), 0.5);
    EXPECT_TRUE(showsSpeed(dialog, QStringLiteral("0.5")));

    // A drag between two steps lands on the nearer one.
    const int range = slider->maximum() - slider->minimum();
    // 33 percent of the range lies nearest the 30 percent step, whose speed is 0.5 + 3 * 9.95 =
    // 30.35. The slider itself must jump there too, so that its handle and the setting agree.
    slider->setValue(slider->minimum() + range * 33 / 100);
    EXPECT_NEAR(screen.animationSpeed(), CanvasSettingsDialog::speedAt(3), 1e-9);
    EXPECT_EQ(slider->value(), slider->minimum() + range * 3 / 10);
    EXPECT_EQ(screen.document()->history().count(), 0);
}

// The first dialog is closed with Cancel after two changes. The second must read them back from
// the screen, including the slider's place, and not start again from the defaults.
TEST_F(EditorDialogsTest, TheDialogStartsFromTheEditorsCurrentDisplaySettings)
{
    MainScreen &screen = open(project());
    CanvasSettingsDialog *dialog = openSettings();
    ASSERT_TRUE(dialog);
    click(switchOf(dialog, QStringLiteral("Animation")));
    speedSlider(dialog)->setValue(speedSlider(dialog)->maximum());
    click(buttonOf(dialog, QStringLiteral("Cancel")));

    CanvasSettingsDialog *again = openSettings();
    ASSERT_TRUE(again);
    EXPECT_TRUE(switchOf(again, QStringLiteral("Animation"))->isChecked());
    EXPECT_TRUE(showsSpeed(again, QStringLiteral("100.0")));
    EXPECT_EQ(speedSlider(again)->value(), speedSlider(again)->maximum());
    EXPECT_TRUE(screen.animation());
}

// ---- Canvas settings: the size fields

struct LiveSizeCase {
    const char *name;
    QString width;
    // 5000 is the project's own width, so here it means that the text was refused.
    double expectedWidth;
};

void PrintTo(const LiveSizeCase &c, std::ostream *out)
{
    *out << c.name;
}

class EditorLiveSizeTest : public EditorDialogsTest,
                           public ::testing::WithParamInterface<LiveSizeCase> {};

TEST_P(EditorLiveSizeTest, AUsableWidthResizesTheCanvasAtOnce)
{
    const LiveSizeCase c = GetParam();
    MainScreen &screen = open(project());
    CanvasSettingsDialog *dialog = openSettings();
    ASSERT_TRUE(dialog);
    // setText reports the whole text in one change, so no partly typed number interferes. There is
    // no click on Save: the resize must come from the change alone.
    widthField(dialog)->setText(c.width);
    EXPECT_EQ(canvasSize().width(), c.expectedWidth);
    EXPECT_EQ(canvasSize().height(), 3000);
    EXPECT_EQ(navigator().topDialog(), dialog);
    // A refused text must not leave an empty step in the history. An accepted one leaves exactly
    // one.
    EXPECT_EQ(screen.document()->history().count(), c.expectedWidth == 5000 ? 0 : 1);
}

// Both limits are themselves allowed: 500 and 1000000 pass, 499 and 1000001 do not. Spaces around
// the number and exponents are read, so "2e3" gives 2000. Words, an empty field, infinity and huge
// values leave the canvas alone.
INSTANTIATE_TEST_SUITE_P(
    Texts, EditorLiveSizeTest,
    ::testing::Values(LiveSizeCase{"usable", QStringLiteral("800"), 800},
                      LiveSizeCase{"smallest", QStringLiteral("500"), 500},
                      LiveSizeCase{"largest", QStringLiteral("1000000"), 1000000},
                      LiveSizeCase{"fractional with spaces", QStringLiteral(" 812.5 "), 812.5},
                      LiveSizeCase{"exponent", QStringLiteral("2e3"), 2000},
                      LiveSizeCase{"below the smallest", QStringLiteral("499"), 5000},
                      LiveSizeCase{"above the largest", QStringLiteral("1000001"), 5000},
                      LiveSizeCase{"huge", QStringLiteral("1e308"), 5000},
                      LiveSizeCase{"inf", QStringLiteral("inf"), 5000},
                      LiveSizeCase{"not a number", QStringLiteral("wide"), 5000},
                      LiveSizeCase{"empty", QString(), 5000}),
    [](const ::testing::TestParamInfo<LiveSizeCase> &info) { return testName(info.param.name); });

TEST_F(EditorDialogsTest, TypedWidthStaysAfterCancel)
{
    open(project());
    CanvasSettingsDialog *dialog = openSettings();
    ASSERT_TRUE(dialog);
    // 8 and 80 are below the minimum and pass without effect, and 800 then resizes the canvas.
    // Cancel closes the dialog but does not take the size back.
    retype(widthField(dialog), QStringLiteral("800"));
    EXPECT_EQ(canvasSize().width(), 800);
    click(buttonOf(dialog, QStringLiteral("Cancel")));
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_EQ(canvasSize(), QSizeF(800, 3000));
    // The canvas's controller has to follow the document's size, or the two would work with
    // different borders.
    EXPECT_EQ(m_screen->canvasArea()->controller()->canvasSize(), QSizeF(800, 3000));
}

struct SaveCase {
    const char *name;
    QString width;
    QString height;
    // The banner shown, or empty when Save closes the dialog.
    QString banner;
    // The size after Save, which is still 5000 by 3000 when a banner refuses it.
    QSizeF expected;
    // What a smaller canvas says it moved inside it (node b lies at x 700) as Save closes it.
    QString moved = {};
};

void PrintTo(const SaveCase &c, std::ostream *out)
{
    *out << c.name;
}

class EditorSaveSizeTest : public EditorDialogsTest,
                           public ::testing::WithParamInterface<SaveCase> {};

TEST_P(EditorSaveSizeTest, SaveUsesBothFieldsOrSaysWhyNot)
{
    const SaveCase c = GetParam();
    open(project());
    CanvasSettingsDialog *dialog = openSettings();
    ASSERT_TRUE(dialog);
    // Set without the per-keystroke updates, so that only Save decides.
    {
        // The blockers silence textChanged for this block only. They are gone before the click, so
        // Save runs with both fields signalling normally again.
        const QSignalBlocker width(widthField(dialog));
        const QSignalBlocker height(heightField(dialog));
        widthField(dialog)->setText(c.width);
        heightField(dialog)->setText(c.height);
    }
    click(buttonOf(dialog, QStringLiteral("Save")));

    if (c.banner.isEmpty()) {
        EXPECT_FALSE(navigator().isDialogOpen());
        EXPECT_EQ(bannerMessages(), c.moved.isEmpty() ? QStringList() : QStringList{c.moved});
    } else {
        EXPECT_EQ(navigator().topDialog(), dialog) << "the dialog stays open";
        EXPECT_EQ(bannerMessages(), QStringList{c.banner});
    }
    // A refusal is for the pair as a whole. With 800 and -1 the usable width is not applied
    // either, and both sides keep their old values.
    EXPECT_EQ(canvasSize().width(), c.expected.width());
    EXPECT_EQ(canvasSize().height(), c.expected.height());
}

const QString kTooSmall = QStringLiteral("Canvas size must be at least 500px");
const QString kTooLarge = QStringLiteral("Canvas size must be at most 1000000px");
const QString kMovedOneNode = QStringLiteral("Moved 1 node inside the canvas");

// At a width of 800, b moves from x 700 to 800 - 200 = 600. At 500 it moves to 300, while a,
// already at 300, just fits, so the message still counts one node. When one side is too small and
// the other too large, the too-large message is shown. Infinity, nan and 1e400 also count as too
// large, whereas words count as unreadable and keep the current side.
INSTANTIATE_TEST_SUITE_P(
    Fields, EditorSaveSizeTest,
    ::testing::Values(
        SaveCase{"both usable",
                 QStringLiteral("800"),
                 QStringLiteral("900.5"),
                 {},
                 {800, 900.5},
                 kMovedOneNode},
        SaveCase{"both limits",
                 QStringLiteral("500"),
                 QStringLiteral("1000000"),
                 {},
                 {500, 1000000},
                 kMovedOneNode},
        // An unreadable field stands for the current side.
        SaveCase{
            "height cleared", QStringLiteral("800"), QString(), {}, {800, 3000}, kMovedOneNode},
        SaveCase{
            "both unreadable", QStringLiteral("wide"), QStringLiteral("tall"), {}, {5000, 3000}},
        SaveCase{"width below",
                 QStringLiteral("450"),
                 QStringLiteral("3000.0"),
                 kTooSmall,
                 {5000, 3000}},
        SaveCase{
            "height below", QStringLiteral("800"), QStringLiteral("-1"), kTooSmall, {5000, 3000}},
        SaveCase{"width above",
                 QStringLiteral("1000001"),
                 QStringLiteral("3000"),
                 kTooLarge,
                 {5000, 3000}},
        SaveCase{
            "height huge", QStringLiteral("800"), QStringLiteral("1e308"), kTooLarge, {5000, 3000}},
        SaveCase{"inf", QStringLiteral("inf"), QStringLiteral("3000"), kTooLarge, {5000, 3000}},
        SaveCase{"Infinity",
                 QStringLiteral("Infinity"),
                 QStringLiteral("3000"),
                 kTooLarge,
                 {5000, 3000}},
        SaveCase{"beyond a double",
                 QStringLiteral("1e400"),
                 QStringLiteral("3000"),
                 kTooLarge,
                 {5000, 3000}},
        SaveCase{"nan", QStringLiteral("nan"), QStringLiteral("3000"), kTooLarge, {5000, 3000}},
        SaveCase{"one below one above",
                 QStringLiteral("450"),
                 QStringLiteral("2e6"),
                 kTooLarge,
                 {5000, 3000}}),
    [](const ::testing::TestParamInfo<SaveCase> &info) { return testName(info.param.name); });

// 4, 45 and 450 are all below 500, so neither the typing nor Save may change the width. This takes
// the path of real keystrokes, which the table above leaves out.
TEST_F(EditorDialogsTest, TypedTooSmallWidthAndSaveKeepTheWidth)
{
    open(project());
    CanvasSettingsDialog *dialog = openSettings();
    ASSERT_TRUE(dialog);
    retype(widthField(dialog), QStringLiteral("450"));
    click(buttonOf(dialog, QStringLiteral("Save")));
    EXPECT_EQ(navigator().topDialog(), dialog);
    EXPECT_EQ(bannerMessages(), QStringList{kTooSmall});
    EXPECT_EQ(canvasSize(), QSizeF(5000, 3000));
}

TEST_F(EditorDialogsTest, OneOpeningOfTheSettingsIsOneUndoStep)
{
    MainScreen &screen = open(project());
    CanvasSettingsDialog *dialog = openSettings();
    ASSERT_TRUE(dialog);
    // Typed key by key: 5 and 50 are refused, 500 and 5000 and 800 go through.
    retype(widthField(dialog), QStringLiteral("5000"));
    retype(widthField(dialog), QStringLiteral("800"));
    retype(heightField(dialog), QStringLiteral("900"));
    click(buttonOf(dialog, QStringLiteral("Save")));
    ASSERT_FALSE(navigator().isDialogOpen());
    EXPECT_EQ(canvasSize(), QSizeF(800, 900));
    // Every accepted keystroke resized the canvas, on both sides and through several values, yet
    // all of it was merged into one step.
    EXPECT_EQ(screen.document()->history().count(), 1);
    EXPECT_TRUE(screen.document()->isModified());

    // A second opening is a step of its own.
    dialog = openSettings();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(widthField(dialog)->text(), QStringLiteral("800.0"));
    // 1, 12 and 120 are refused and 1200 is applied. It must not be merged into the step of the
    // first opening, even though both change the canvas size.
    retype(widthField(dialog), QStringLiteral("1200"));
    click(buttonOf(dialog, QStringLiteral("Cancel")));
    EXPECT_EQ(screen.document()->history().count(), 2);

    // Each undo goes back to the size at the start of one opening: first 800 by 900, then the
    // loaded 5000 by 3000. None of the values passed through while typing comes back.
    screen.document()->history().undo();
    EXPECT_EQ(canvasSize(), QSizeF(800, 900));
    screen.document()->history().undo();
    EXPECT_EQ(canvasSize(), QSizeF(5000, 3000));
    EXPECT_EQ(m_screen->canvasArea()->controller()->canvasSize(), QSizeF(5000, 3000));
}

// Nodes and comment boxes out of a smaller canvas come back inside when it is saved, not while
// its size is typed, in the size's undo step.
TEST_F(EditorDialogsTest, ASmallerCanvasSavedBringsWhatLiesOutsideBackInOneStep)
{
    ProjectModel p = project();
    CommentBoxModel note;
    note.id = QStringLiteral("note");
    note.text = QStringLiteral("Far note");
    // The note ends at (4300, 2700), inside the loaded canvas, so nothing needs moving at first.
    note.position = {4000, 2500};
    note.size = {300, 200};
    p.commentBoxes = {note};
    MainScreen &screen = open(p);
    // Nodes come first and comment boxes after them, so the list reads a, b, note in the
    // comparisons below.
    const auto positions = [&screen] {
        QList<QPointF> list;
        for (const NodeModel &n : screen.document()->nodes())
            list.append(n.position());
        for (const CommentBoxModel &box : screen.document()->commentBoxes())
            list.append(box.position);
        return list;
    };
    const QList<QPointF> loaded = positions();

    // 6000 passes through 600 while it is typed: nothing moves, and 6000 moves nothing.
    CanvasSettingsDialog *dialog = openSettings();
    ASSERT_TRUE(dialog);
    QList<QPointF> seen;
    // Positions are recorded at each size change, because checking only after the typing would
    // miss a node that moved at 600 and was put back at 6000.
    const QMetaObject::Connection watching = QObject::connect(
        screen.document(), &EditorDocument::canvasSizeChanged, [&] { seen += positions(); });
    retype(widthField(dialog), QStringLiteral("6000"));
    // Ends the recording, so that seen holds only what happened while this one width was typed.
    QObject::disconnect(watching);
    // Without a single recorded change the loop below would check nothing and still pass.
    ASSERT_FALSE(seen.isEmpty());
    for (const QPointF &position : std::as_const(seen))
        EXPECT_TRUE(loaded.contains(position));
    // Everything fits in a width of 6000, so Save moves nothing and shows no banner.
    click(buttonOf(dialog, QStringLiteral("Save")));
    EXPECT_EQ(positions(), loaded);
    EXPECT_TRUE(m_banners.isEmpty());

    dialog = openSettings();
    ASSERT_TRUE(dialog);
    retype(widthField(dialog), QStringLiteral("800"));
    retype(heightField(dialog), QStringLiteral("600"));
    EXPECT_EQ(positions(), loaded) << "nothing moves before Save";
    // Each item is held to the canvas less its own box. Node b goes to (800 - 200, 600 - 150) =
    // (600, 450) and the note to (800 - 300, 600 - 200) = (500, 400). Node a ends at (500, 450),
    // so it stays.
    click(buttonOf(dialog, QStringLiteral("Save")));
    // b's box reached x = 900; the note reached past both sides.
    EXPECT_EQ(positions(), (QList<QPointF>{{300, 300}, {600, 450}, {500, 400}}));
    EXPECT_EQ(bannerMessages(),
              QStringList{QStringLiteral("Moved 1 node and 1 comment box inside the canvas")});
    // One step for the 6000 opening and one for this. The moves made by Save add none of their own
    // and are undone under the name of the size change.
    EXPECT_EQ(screen.document()->history().count(), 2);
    EXPECT_EQ(screen.document()->history().undoText(), QStringLiteral("Canvas Size"));

    screen.document()->history().undo();
    // A single undo restores the size and all positions together, and redo applies both again. If
    // they were apart, a node could be left outside the canvas between two undos.
    EXPECT_EQ(canvasSize(), QSizeF(6000, 3000));
    EXPECT_EQ(positions(), loaded);
    screen.document()->history().redo();
    EXPECT_EQ(canvasSize(), QSizeF(800, 600));
    EXPECT_EQ(positions(), (QList<QPointF>{{300, 300}, {600, 450}, {500, 400}}));
}

struct MovedInsideCase {
    int nodes;
    int boxes;
    const char *message;
};

// Needs no editor fixture, because the message comes from a static function that depends only on
// the two counts.
class MovedInsideMessage : public ::testing::TestWithParam<MovedInsideCase> {};

// A count of zero leaves its part out, and "and" appears only when both parts are there. Each noun
// takes its singular or plural from its own count, as in "1 node and 4 comment boxes". With two
// zeros the message is empty.
TEST_P(MovedInsideMessage, CountsNodesAndCommentBoxes)
{
    const MovedInsideCase &c = GetParam();
    EXPECT_EQ(CanvasSettingsDialog::movedInsideMessage(c.nodes, c.boxes),
              QString::fromLatin1(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Counts, MovedInsideMessage,
    ::testing::Values(MovedInsideCase{0, 0, ""},
                      MovedInsideCase{1, 0, "Moved 1 node inside the canvas"},
                      MovedInsideCase{7, 0, "Moved 7 nodes inside the canvas"},
                      MovedInsideCase{0, 1, "Moved 1 comment box inside the canvas"},
                      MovedInsideCase{0, 3, "Moved 3 comment boxes inside the canvas"},
                      MovedInsideCase{2, 1, "Moved 2 nodes and 1 comment box inside the canvas"},
                      MovedInsideCase{1, 4, "Moved 1 node and 4 comment boxes inside the canvas"}));

struct SideTextCase {
    double side;
    const char *text;
};

class SideText : public ::testing::TestWithParam<SideTextCase> {};

// The text must read back as the same double, so 0.1 + 0.2 shows all its digits, and rounding it
// to 0.3 would change the value. Whole numbers get ".0", as in 5000.0.
TEST_P(SideText, IsTheShortestExactFormWithAPointForWholeNumbers)
{
    EXPECT_EQ(CanvasSettingsDialog::sideText(GetParam().side),
              QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Sides, SideText,
                         ::testing::Values(SideTextCase{5000, "5000.0"}, SideTextCase{500, "500.0"},
                                           SideTextCase{1000000, "1000000.0"},
                                           SideTextCase{812.5, "812.5"},
                                           SideTextCase{1234.125, "1234.125"},
                                           SideTextCase{0.1 + 0.2, "0.30000000000000004"}));

// ---- Canvas colour

struct PaletteEntry {
    const char *name;
    QRgb colour;
};

// The order is part of what is tested: swatches are compared by position, and other tests pick the
// third entry, 0xFF110202, and the last, white, by index.
const PaletteEntry kPalette[] = {
    {"Blue", 0xFF000D18},   {"Green", 0xFF0D140D},  {"Red", 0xFF110202},
    {"Purple", 0xFF0F0511}, {"Orange", 0xFF130C01}, {"Pink", 0xFF130107},
    {"Gray", 0xFF141414},   {"Black", 0xFF000000},  {"Amber", 0xFF130E01},
    {"Teal", 0xFF01110F},   {"Indigo", 0xFF070813}, {"Bro What?", 0xFFFFFFFF},
};

TEST_F(EditorDialogsTest, TheColourDialogOffersTheTwelveNamedSwatchesInRows)
{
    open(project());
    CanvasColorDialog *dialog = openColors();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Choose Canvas Color"));
    const QList<ColorSwatch *> swatches = swatchesOf(dialog);
    // Must stop the test on a mismatch, since the loop uses the same index for both lists and
    // would read past the end of the palette.
    ASSERT_EQ(swatches.size(), qsizetype(std::size(kPalette)));
    for (qsizetype i = 0; i < swatches.size(); ++i) {
        ColorSwatch *swatch = swatches.at(i);
        const QString name = QString::fromUtf8(kPalette[i].name);
        EXPECT_EQ(accessibleName(swatch), name);
        EXPECT_EQ(swatch->color().rgba(), kPalette[i].colour) << kPalette[i].name;
        EXPECT_EQ(swatch->circleDiameter(), 40);
        EXPECT_TRUE(swatch->isVisible());
        EXPECT_FALSE(swatch->isChecked()) << "the current colour is not marked";
    }
    // Left to right, 10 apart, wrapping to a second row 10 below the first.
    EXPECT_EQ(swatches.at(1)->x(), swatches.at(0)->geometry().right() + 1 + 10);
    EXPECT_EQ(swatches.at(1)->y(), swatches.at(0)->y());
    // Finds where the second row begins without fixing how many swatches fit in the first, which
    // depends on the dialog's width.
    const auto wrapped =
        std::find_if(swatches.cbegin(), swatches.cend(),
                     [&](const ColorSwatch *s) { return s->y() > swatches.at(0)->y(); });
    ASSERT_NE(wrapped, swatches.cend()) << "twelve swatches do not fit one row";
    EXPECT_EQ((*wrapped)->x(), swatches.at(0)->x());
    EXPECT_EQ((*wrapped)->y(), swatches.at(0)->geometry().bottom() + 1 + 10);

    EXPECT_TRUE(buttonOf(dialog, QStringLiteral("Reset to Default")));
    EXPECT_TRUE(buttonOf(dialog, QStringLiteral("Cancel")));
    EXPECT_TRUE(navigator().isScreenInert());
}

TEST_F(EditorDialogsTest, ANamedSwatchIsARingedCircleWithItsNameBelow)
{
    open(project());
    CanvasColorDialog *dialog = openColors();
    ASSERT_TRUE(dialog);
    // value(0) gives null for an empty list where at(0) would assert, so the next line can report
    // the failure.
    ColorSwatch *blue = swatchesOf(dialog).value(0);
    ASSERT_TRUE(blue);
    const QImage image = blue->grab().toImage();
    // The middle column crosses the ring at its very top and bottom, where the border runs level,
    // so single pixels there are pure border or pure fill.
    const int centreX = blue->width() / 2;
    EXPECT_EQ(image.pixel(centreX, 20), 0xFF000D18) << "the circle's fill";
    // The border is 2 wide: its inner row is wholly covered.
    EXPECT_EQ(image.pixel(centreX, 1), 0xFFFFFFFF) << "the white border at the top";
    EXPECT_EQ(image.pixel(centreX, 38), 0xFFFFFFFF) << "the white border at the bottom";
    // Rows 0 and 1 are the border, so row 3 must already show the fill.
    EXPECT_EQ(image.pixel(centreX, 3), 0xFF000D18) << "the border is no wider than 2";
    // The name lies below the circle, after a gap of 5.
    EXPECT_GT(blue->height(), 40 + 5);
    // The search starts at row 45, below the 40 pixel circle and the gap of 5. Text edges are
    // blended with the background, so any pixel brighter than mid grey counts as part of the name.
    bool nameInk = false;
    for (int y = 45; y < image.height() && !nameInk; ++y) {
        for (int x = 0; x < image.width() && !nameInk; ++x)
            nameInk = qGray(image.pixel(x, y)) > 128;
    }
    EXPECT_TRUE(nameInk) << "the name is written in white under the circle";
}

TEST_F(EditorDialogsTest, BroWhatMakesTheCanvasWhiteForThisEditorOnly)
{
    const ProjectModel p = project();
    MainScreen &screen = open(p);
    CanvasColorDialog *dialog = openColors();
    ASSERT_TRUE(dialog);
    // The last palette entry is the white one. The click alone applies the colour and closes the
    // dialog, with no Save.
    click(swatchesOf(dialog).value(std::size(kPalette) - 1));

    EXPECT_FALSE(navigator().isDialogOpen()) << "a choice closes the dialog";
    EXPECT_EQ(screen.canvasColor(), QColor(Qt::white));
    // The area around the canvas takes the colour as well, otherwise a dark frame would remain
    // around a white map.
    EXPECT_EQ(screen.canvasPlace()->palette().color(QPalette::Window), QColor(Qt::white));
    {
        // Hide the grid: the corner then shows the bare background.
        CanvasSettingsDialog *settings = openSettings();
        ASSERT_TRUE(settings);
        click(switchOf(settings, QStringLiteral("Show Grid")));
        EXPECT_EQ(colours(canvasCorner()), QSet<QRgb>{0xFFFFFFFF});
        click(buttonOf(settings, QStringLiteral("Cancel")));
    }
    EXPECT_EQ(screen.document()->history().count(), 0) << "the colour is not the project's";

    // The editor opened again starts from the default.
    MainScreen &reopened = open(p);
    // The same project gives the default again, so the colour was held by the earlier screen and
    // not carried over with the project.
    EXPECT_EQ(reopened.canvasColor().rgba(), kDefaultCanvas);
}

struct ColourActionCase {
    const char *name;
    // Each action must close the dialog by itself, because the test does not close it afterwards.
    std::function<void(CanvasColorDialog *)> act;
    QRgb expected;
};

void PrintTo(const ColourActionCase &c, std::ostream *out)
{
    *out << c.name;
}

class EditorColourActionTest : public EditorDialogsTest,
                               public ::testing::WithParamInterface<ColourActionCase> {};

TEST_P(EditorColourActionTest, ClosesWithTheColourItStandsFor)
{
    const ColourActionCase c = GetParam();
    MainScreen &screen = open(project());
    // Start from a colour other than the default, so that Reset shows.
    CanvasColorDialog *first = openColors();
    ASSERT_TRUE(first);
    // Index 2 is the palette's Red. Cancel and Escape are expected to keep it, so they can be told
    // apart from Reset, which returns to the default.
    click(swatchesOf(first).value(2));
    ASSERT_EQ(screen.canvasColor().rgba(), 0xFF110202u);

    CanvasColorDialog *dialog = openColors();
    ASSERT_TRUE(dialog);
    c.act(dialog);
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_EQ(screen.canvasColor().rgba(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, EditorColourActionTest,
    ::testing::Values(
        ColourActionCase{"Teal",
                         [](CanvasColorDialog *d) {
                             findAccessible<ColorSwatch>(d, QStringLiteral("Teal"))->click();
                         },
                         0xFF01110F},
        ColourActionCase{
            "Reset",
            [](CanvasColorDialog *d) {
                findAccessible<QPushButton>(d, QStringLiteral("Reset to Default"))->click();
            },
            kDefaultCanvas},
        ColourActionCase{"Cancel",
                         [](CanvasColorDialog *d) {
                             findAccessible<QPushButton>(d, QStringLiteral("Cancel"))->click();
                         },
                         0xFF110202},
        ColourActionCase{"Escape", [](CanvasColorDialog *d) { QTest::keyClick(d, Qt::Key_Escape); },
                         0xFF110202}),
    [](const ::testing::TestParamInfo<ColourActionCase> &info) {
        return testName(info.param.name);
    });

// ---- Tags through the editor

TEST_F(EditorDialogsTest, TheTopBarOpensEachDialog)
{
    MainScreen &screen = open(project());
    const QList<QPushButton *> actions = screen.topBar()->labelledActionButtons();
    // Looks a button up by its visible text and gives null when there is none, which the loop
    // asserts before clicking.
    const auto button = [&](const QString &text) -> QPushButton * {
        for (QPushButton *b : actions) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    };
    const QList<std::pair<QString, const QMetaObject *>> expected{
        {QStringLiteral("Tags"), &EditTagsDialog::staticMetaObject},
        {QStringLiteral("Color"), &CanvasColorDialog::staticMetaObject},
        {QStringLiteral("Canvas"), &CanvasSettingsDialog::staticMetaObject},
    };
    for (const auto &[text, type] : expected) {
        QPushButton *action = button(text);
        ASSERT_TRUE(action) << text.toStdString();
        click(action);
        ASSERT_TRUE(navigator().topDialog()) << text.toStdString();
        // Comparing the meta-objects requires exactly this class, where a qobject_cast would also
        // accept a subclass.
        EXPECT_EQ(navigator().topDialog()->metaObject(), type) << text.toStdString();
        // An open dialog makes the screen inert, so the next top bar button could not be clicked
        // without closing this one.
        navigator().closeTopDialog();
    }
}

TEST_F(EditorDialogsTest, ARemovedTagLeavesTheNodeEditorsChoiceAndStaysOnItsNodes)
{
    MainScreen &screen = open(project());
    EditTagsDialog *dialog = openTags();
    ASSERT_TRUE(dialog);
    // The delete buttons follow the order of the rows, so the first one removes alpha. The
    // document's tags change at once, before any Save, which is why Cancel cannot bring alpha
    // back.
    click(shownAccessible<QToolButton>(dialog, EditTagsDialog::deleteLabel).value(0));
    EXPECT_EQ(screen.document()->tags(),
              (QList<QString>{QStringLiteral("beta"), QStringLiteral("gamma")}));
    click(buttonOf(dialog, QStringLiteral("Cancel")));
    EXPECT_EQ(screen.document()->tags().size(), 2) << "Cancel keeps what was published";

    // Node a still carries alpha. The editor must offer only the project's two remaining tags, and
    // the node's own list must stay as it was.
    screen.editNode(screen.document()->nodes().constFirst());
    auto *editor = top<NodeEditorDialog>();
    ASSERT_TRUE(editor);
    // The chips are the checkable buttons named by a tag.
    QStringList offered;
    for (const AccessibleElement &element : accessibleElements(editor)) {
        const auto *chip = qobject_cast<QPushButton *>(element.object);
        if (chip && chip->isCheckable())
            offered.append(element.name);
    }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("beta"), QStringLiteral("gamma")}));
    EXPECT_EQ(screen.document()->nodes().constFirst().tags(),
              QList<QString>{QStringLiteral("alpha")});
}

TEST_F(EditorDialogsTest, OneOpeningOfTheTagEditorIsOneUndoStepAndSaveWritesTheTags)
{
    ProjectModel p = project();
    p.filePath = m_dir.filePath(QStringLiteral("road.nodx"));
    // write returns something that tests true only on failure, so a false result means the file
    // exists and can be saved over later.
    ASSERT_FALSE(ProjectFile::write(*p.filePath, p));
    projectStoreProvider().addProject(p);
    MainScreen &screen = open(p);

    EditTagsDialog *dialog = openTags();
    ASSERT_TRUE(dialog);
    click(buttonOf(dialog, QStringLiteral("Add Tag")));
    // The fields are looked up on every call, because Add Tag puts in a new row and an earlier
    // list would not hold it.
    const auto fields = [dialog] {
        return shownAccessible<QLineEdit>(dialog, EditTagsDialog::fieldLabel);
    };
    // The new row is the last one, and index 1 is beta. The expected list shows that a rename
    // keeps its place and a new tag goes to the end.
    retype(fields().constLast(), QStringLiteral("delta"));
    retype(fields().at(1), QStringLiteral("beta 2"));
    click(buttonOf(dialog, QStringLiteral("Save")));
    EXPECT_FALSE(navigator().isDialogOpen());
    const QList<QString> edited{QStringLiteral("alpha"), QStringLiteral("beta 2"),
                                QStringLiteral("gamma"), QStringLiteral("delta")};
    EXPECT_EQ(screen.document()->tags(), edited);
    // Adding a row, typing delta letter by letter and renaming beta are all merged into one step,
    // so the single undo at the end restores the three loaded tags.
    EXPECT_EQ(screen.document()->history().count(), 1);
    EXPECT_EQ(store().value(keys::availableTags),
              std::optional<QJsonValue>(QJsonArray::fromStringList(edited)));

    screen.saveProject();
    // Saving goes on after saveProject returns, so the file is read only once the screen reports
    // that it has finished.
    ASSERT_TRUE(waitFor([&] { return !screen.isSaving(); }));
    const ProjectFile::ReadResult read = ProjectFile::read(*p.filePath);
    // The result of read holds a project only on success. The check must stop the test here, since
    // std::get would throw on anything else.
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(read));
    EXPECT_EQ(std::get<ProjectModel>(read).tags, edited);

    screen.document()->history().undo();
    EXPECT_EQ(screen.document()->tags(), p.tags);
}

TEST_F(EditorDialogsTest, TagsLeftUnsavedStayOutOfTheStoredProject)
{
    ProjectModel p = project();
    projectStoreProvider().addProject(p);
    MainScreen &screen = open(p);
    EditTagsDialog *dialog = openTags();
    ASSERT_TRUE(dialog);
    // The third delete button removes gamma. Save in this dialog changes the open document only
    // and does not yet touch the project in the library.
    click(shownAccessible<QToolButton>(dialog, EditTagsDialog::deleteLabel).value(2));
    click(buttonOf(dialog, QStringLiteral("Save")));
    ASSERT_EQ(screen.document()->tags().size(), 2);

    // Leaving with unsaved changes brings up a question, and its answer here discards them. The
    // library must then still hold all three tags.
    screen.handleExit();
    topDialogAction(navigator(), QStringLiteral("Exit without Saving"))->click();
    const QList<ProjectModel> library = projectsProvider();
    ASSERT_EQ(library.size(), 1);
    EXPECT_EQ(library.constFirst().tags, p.tags);
}

} // namespace
