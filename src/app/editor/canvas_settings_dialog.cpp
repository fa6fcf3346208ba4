/*
 * Lets the user change how the editor draws and how large the canvas is, by two separate routes.
 * The switches and the slider write into the dialog's own copy of the display settings and send
 * the whole copy by signal, while the size fields write straight to the document under one session
 * number. Typing changes the size through setCanvasSize(); Save goes through resizeCanvas(), which
 * also reports what it moved. The constructor fills each control before connecting it, so opening
 * the dialog reports no change.
 */
#include "editor/canvas_settings_dialog.h"

#include "editor/editor_document.h"
#include "render/theme.h"
#include "rules/canvas_geometry.h"
#include "shell/banner.h"
#include "shell/navigator.h"
#include "shell/toggle_switch.h"
#include "shell/widget_style.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>

#include <cmath>
#include <limits>

namespace nodara {

namespace {

constexpr int kRowPixelSize = 16;
constexpr int kFieldPixelSize = 14;
constexpr int kHelpPixelSize = 12;
constexpr int kLabelGap = 6;
// The slider moves in positions 0.05 s apart, so that a speed between two steps (the starting
// default) shows where it lies; a move by the user snaps to the nearest of the steps, 199 positions
// apart.
constexpr int kPositionsPerStep = 199;
// 10 steps of 199 positions make 1990, and the range of 99.5 s divided by 1990 gives 0.05 s per
// position.
constexpr int kPositions = CanvasSettingsDialog::speedSteps * kPositionsPerStep;

// Maps seconds to the nearest slider position without snapping to a step: 3 s lies 2.5 of 99.5 s
// into the range, which gives position 50. A speed outside the range lands on the nearer end.
int positionOf(double speed)
{
    const double share = (speed - CanvasSettingsDialog::minSpeed) /
                         (CanvasSettingsDialog::maxSpeed - CanvasSettingsDialog::minSpeed);
    return qBound(0, int(std::lround(share * kPositions)), kPositions);
}

QString speedText(double speed)
{
    return QString::number(speed, 'f', 1);
}

} // namespace

CanvasSettingsDialog::CanvasSettingsDialog(const DisplaySettings &settings,
                                           EditorDocument &document, QWidget *parent)
    : AlertDialog(QStringLiteral("Canvas Settings"), parent), m_settings(settings),
      m_document(document), m_session(document.startSession())
{
    // The row and field helpers append to this form's layout, so both must exist before the first
    // helper runs, and the order of the calls is the order on screen.
    m_form = new QWidget;
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(rowGap);

    addSwitchRow(QStringLiteral("Show Grid"), settings.showGrid, &DisplaySettings::showGrid);
    addSwitchRow(QStringLiteral("Animation"), settings.animation, &DisplaySettings::animation);
    addSwitchRow(QStringLiteral("Blur Effect"), settings.blurEffect, &DisplaySettings::blurEffect);
    addSpeedRow();
    const QSizeF size = document.canvasSize();
    m_widthField = addSizeField(QStringLiteral("Canvas Width"),
                                QStringLiteral("Enter width in pixels (min 500)"), size.width());
    m_heightField = addSizeField(QStringLiteral("Canvas Height"),
                                 QStringLiteral("Enter height in pixels (min 500)"), size.height());
    connect(m_widthField, &QLineEdit::textChanged, this,
            [this](const QString &text) { onSizeEdited(Qt::Horizontal, text); });
    connect(m_heightField, &QLineEdit::textChanged, this,
            [this](const QString &text) { onSizeEdited(Qt::Vertical, text); });
    form->addStretch(1);

    // A window too low for the form scrolls it.
    m_scroll = addScrollingBody(m_form);

    QPushButton *cancel = addAction(QStringLiteral("Cancel"));
    QPushButton *saveButton = addAction(QStringLiteral("Save"), QStringLiteral("filled"));
    connect(cancel, &QPushButton::clicked, this, [this] { Navigator::closeDialog(this); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
}

CanvasSettingsDialog *CanvasSettingsDialog::open(const DisplaySettings &settings,
                                                 EditorDocument &document)
{
    // Checked before anything is built, so a null return has started no session on the document.
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return nullptr;
    auto *dialog = new CanvasSettingsDialog(settings, document);
    navigator->showDialog(dialog);
    return dialog;
}

// Spreads the steps evenly, 9.95 s apart: step 0 is 0.5, step 2 is 20.4 and step 10 is 100.
// Without the cast the integer division would give 0 for every step below the last.
double CanvasSettingsDialog::speedAt(int step)
{
    return minSpeed + (maxSpeed - minSpeed) * (double(step) / speedSteps);
}

QString CanvasSettingsDialog::sideText(double side)
{
    // 500 becomes "500.0" and 612.5 stays "612.5"; an infinite or NaN side gets no suffix.
    QString text = QString::number(side, 'f', QLocale::FloatingPointShortest);
    if (std::isfinite(side) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> CanvasSettingsDialog::parseSide(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // A number too long to hold is still a number, an unbounded one.
    if (ok || std::isinf(value))
        return value;
    constexpr double infinity = std::numeric_limits<double>::infinity();
    if (trimmed == QLatin1String("Infinity") || trimmed == QLatin1String("+Infinity"))
        return infinity;
    if (trimmed == QLatin1String("-Infinity"))
        return -infinity;
    return std::nullopt;
}

// The member pointer lets one helper serve all the switches: a toggle writes only its own field of
// m_settings, then sends the whole struct.
void CanvasSettingsDialog::addSwitchRow(const QString &label, bool on,
                                        bool DisplaySettings::*setting)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel *text = WidgetStyle::label(label, Theme::textFont(kRowPixelSize), Theme::white);
    auto *toggle = new ToggleSwitch(Theme::blueAccent);
    toggle->setChecked(on);
    toggle->setAccessibleName(label);
    text->setBuddy(toggle);
    layout->addWidget(text, 1);
    layout->addWidget(toggle);
    m_form->layout()->addWidget(row);
    connect(toggle, &ToggleSwitch::toggled, this, [this, setting](bool checked) {
        m_settings.*setting = checked;
        emit displayChanged(m_settings);
    });
}

void CanvasSettingsDialog::addSpeedRow()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kLabelGap);
    auto *header = new QHBoxLayout;
    const QString label = QStringLiteral("Animation Speed");
    QLabel *text = WidgetStyle::label(label, Theme::textFont(kRowPixelSize), Theme::white);
    m_speedLabel = WidgetStyle::label(speedText(m_settings.animationSpeed),
                                      Theme::textFont(kRowPixelSize), Theme::greyLight);
    header->addWidget(text, 1);
    header->addWidget(m_speedLabel);
    layout->addLayout(header);

    m_speedSlider = new QSlider(Qt::Horizontal);
    m_speedSlider->setRange(0, kPositions);
    m_speedSlider->setSingleStep(kPositionsPerStep);
    m_speedSlider->setPageStep(kPositionsPerStep);
    // Must come before the connection below: onSpeedMoved() would otherwise snap a starting speed
    // that lies between two steps and report it as a change.
    m_speedSlider->setValue(positionOf(m_settings.animationSpeed));
    m_speedSlider->setAccessibleName(label);
    m_speedSlider->setCursor(Qt::PointingHandCursor);
    text->setBuddy(m_speedSlider);
    layout->addWidget(m_speedSlider);
    connect(m_speedSlider, &QSlider::valueChanged, this, &CanvasSettingsDialog::onSpeedMoved);
    m_form->layout()->addWidget(box);
}

// Stores a speed only for positions that lie on a step. From position 50 an arrow key gives 249,
// which rounds to step 1; the slider is set to 199 and this runs again, now storing 10.45 s. A
// multiple of 199 rounds to itself, so the nesting ends there. Blocking signals around setValue()
// would lose the update.
void CanvasSettingsDialog::onSpeedMoved(int position)
{
    const int step = int(std::lround(double(position) / kPositionsPerStep));
    if (position != step * kPositionsPerStep) {
        // Setting the step's position calls back here with it.
        m_speedSlider->setValue(step * kPositionsPerStep);
        return;
    }
    m_settings.animationSpeed = speedAt(step);
    m_speedLabel->setText(speedText(m_settings.animationSpeed));
    emit displayChanged(m_settings);
}

QLineEdit *CanvasSettingsDialog::addSizeField(const QString &label, const QString &help,
                                              double side)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kLabelGap);
    QLabel *title = WidgetStyle::label(label, Theme::textFont(kFieldPixelSize, QFont::Medium),
                                       Theme::greyLight);
    auto *field = new QLineEdit(sideText(side));
    field->setProperty("role", QStringLiteral("outlined"));
    field->setFont(Theme::textFont(kFieldPixelSize));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setAccessibleName(label);
    field->setAccessibleDescription(help);
    title->setBuddy(field);
    layout->addWidget(title);
    layout->addWidget(field);
    layout->addWidget(WidgetStyle::label(help, Theme::textFont(kHelpPixelSize), Theme::grey));
    m_form->layout()->addWidget(box);
    return field;
}

// Unreadable or refused text changes nothing, so the document keeps the last usable size while the
// field may show something else.
void CanvasSettingsDialog::onSizeEdited(Qt::Orientation side, const QString &text)
{
    const std::optional<double> value = parseSide(text);
    if (!value || checkCanvasSide(*value) != CanvasSizeCheck::fine)
        return;
    // Read afresh on each edit, so that the other side keeps its current value, including one just
    // typed in the other field.
    QSizeF size = m_document.canvasSize();
    if (side == Qt::Horizontal)
        size.setWidth(*value);
    else
        size.setHeight(*value);
    m_document.setCanvasSize(size, m_session);
}

bool CanvasSettingsDialog::save()
{
    // An unreadable field stands for the side the canvas has now.
    const QSizeF current = m_document.canvasSize();
    // On a canvas of 1200 by 800, a width of "abc" and a height of "900" ask for 1200 by 900.
    const QSizeF size(parseSide(m_widthField->text()).value_or(current.width()),
                      parseSide(m_heightField->text()).value_or(current.height()));
    // A refused size returns before resizeCanvas(), so nothing is moved; sizes already applied
    // while typing remain.
    switch (checkCanvasSize(size)) {
    case CanvasSizeCheck::tooSmall:
        showBanner(this, tooSmallMessage);
        return false;
    case CanvasSizeCheck::tooLarge:
        showBanner(this, tooLargeMessage);
        return false;
    case CanvasSizeCheck::fine:
        break;
    }
    // Only the size saved moves what lies outside it: while typing, 6000 passes through 600.
    const EditorDocument::MovedInside moved = m_document.resizeCanvas(size, m_session);
    if (const QString message = movedInsideMessage(moved.nodes, moved.commentBoxes);
        !message.isEmpty())
        showBanner(this, message);
    Navigator::closeDialog(this);
    return true;
}

// Zero counts are left out and 1 takes the singular: 1 and 2 give "Moved 1 node and 2 comment
// boxes inside the canvas".
QString CanvasSettingsDialog::movedInsideMessage(int nodes, int commentBoxes)
{
    const auto count = [](int n, const char *one, const char *many) {
        return n == 1 ? QStringLiteral("1 ") + QLatin1String(one)
                      : QString::number(n) + u' ' + QLatin1String(many);
    };
    QStringList parts;
    if (nodes > 0)
        parts.append(count(nodes, "node", "nodes"));
    if (commentBoxes > 0)
        parts.append(count(commentBoxes, "comment box", "comment boxes"));
    if (parts.isEmpty())
        return {};
    return QStringLiteral("Moved ") + parts.join(QStringLiteral(" and ")) +
           QStringLiteral(" inside the canvas");
}

QSize CanvasSettingsDialog::sizeHint() const
{
    // As tall as the whole form (a scroll area asks for less); the window bounds it.
    QSize hint = AlertDialog::sizeHint();
    // Swaps the scroll area's own height in the base hint for the form's full height plus the
    // frame above and below. A base of 400, a scroll hint of 200, a form of 350 and a frame of 1
    // give 400 + 350 + 2 - 200 = 552.
    hint.rheight() +=
        m_form->sizeHint().height() + 2 * m_scroll->frameWidth() - m_scroll->sizeHint().height();
    return hint;
}

} // namespace nodara
