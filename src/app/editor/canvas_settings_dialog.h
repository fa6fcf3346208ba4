#pragma once

#include "rules/canvas_geometry.h"
#include "shell/alert_dialog.h"

#include <QtCore/QString>

#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;

namespace nodara {

class EditorDocument;

// "Canvas Settings": the editor's grid, animation, blur and animation speed, and the canvas's
// size. Every control takes effect at once and nothing is undone on closing: the display
// settings are reported by displayChanged(), the size goes to the document, all size changes of
// one opening as one undo step. Save checks both sizes and closes only when they may be used.
class CanvasSettingsDialog : public AlertDialog {
    Q_OBJECT

public:
    // What the editor shows; it lasts as long as the editor and is never stored.
    struct DisplaySettings {
        bool showGrid = true;
        bool animation = false;
        bool blurEffect = false;
        // Seconds per cycle of the connection markers.
        double animationSpeed = kDefaultAnimationSpeed;
    };

    static constexpr double minSpeed = 0.5;
    static constexpr double maxSpeed = 100;
    static constexpr int speedSteps = 10;
    static constexpr int rowGap = 8;
    static inline const QString tooSmallMessage =
        QStringLiteral("Canvas size must be at least 500px");
    static inline const QString tooLargeMessage =
        QStringLiteral("Canvas size must be at most 1000000px");

    CanvasSettingsDialog(const DisplaySettings &settings, EditorDocument &document,
                         QWidget *parent = nullptr);

    // Shows the dialog through the navigator (a click outside closes it); nullptr without one.
    static CanvasSettingsDialog *open(const DisplaySettings &settings, EditorDocument &document);

    // The speed at slider step `step` (0 to speedSteps).
    static double speedAt(int step);
    // A side as the size fields show it: its shortest exact decimal form, whole numbers with a
    // trailing ".0".
    static QString sideText(double side);
    // A size field's number, or nothing when its text is no number.
    static std::optional<double> parseSide(const QString &text);
    // What the banner says of the nodes and comment boxes a smaller canvas moved inside it;
    // empty when nothing moved.
    static QString movedInsideMessage(int nodes, int commentBoxes);

    QSize sizeHint() const override;

signals:
    // The display settings, on every change of one of them.
    void displayChanged(const CanvasSettingsDialog::DisplaySettings &settings);

private:
    // "Save": sets the canvas size and closes, or says why not and stays. Returns whether it
    // closed.
    bool save();
    void addSwitchRow(const QString &label, bool on, bool DisplaySettings::*setting);
    QLineEdit *addSizeField(const QString &label, const QString &help, double side);
    void addSpeedRow();
    void onSpeedMoved(int position);
    // A size field's text changed: a usable number resizes the canvas at once.
    void onSizeEdited(Qt::Orientation side, const QString &text);

    DisplaySettings m_settings;
    EditorDocument &m_document;
    // All size changes of this opening merge into one undo step.
    int m_session = 0;

    QWidget *m_form = nullptr;
    QScrollArea *m_scroll = nullptr;
    QSlider *m_speedSlider = nullptr;
    QLabel *m_speedLabel = nullptr;
    QLineEdit *m_widthField = nullptr;
    QLineEdit *m_heightField = nullptr;
};

} // namespace nodara
