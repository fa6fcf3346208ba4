/*
 * Fills a combo box from a constant table of duration ranges and paints its closed state by hand.
 * Each row stores its DurationFilter as an integer in the item data, so filter() and setFilter()
 * go through that data and not through row numbers. A change of the current index, by the user or
 * through setFilter(), repaints the box and emits filterChanged().
 */
#include "editor/duration_drop_down.h"

#include "render/theme.h"
#include "shell/widget_style.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractItemView>

namespace nodara {

namespace {

constexpr qreal kRadius = 6;
constexpr qreal kBorderWidth = 0.8;
constexpr int kInnerMargin = 8;
constexpr int kTextSize = 11;
constexpr int kArrowSize = 16;

struct Entry {
    const char *label;
    DurationFilter filter;
};

constexpr Entry kEntries[] = {
    {"All Durations", DurationFilter::all},
    {"< 1 Month (< 30d)", DurationFilter::underOneMonth},
    {"1 - 6 Months", DurationFilter::oneToSixMonths},
    {"6 - 12 Months", DurationFilter::sixToTwelveMonths},
    {"1+ Year (> 365d)", DurationFilter::overOneYear},
    {"No Duration Set", DurationFilter::none},
};

} // namespace

DurationDropDown::DurationDropDown(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("DurationDropDown"));
    setAccessibleName(QStringLiteral("Duration filter"));
    setFixedHeight(kHeight);
    setFont(Theme::textFont(kTextSize));
    for (const Entry &entry : kEntries)
        addItem(QString::fromUtf8(entry.label), int(entry.filter));
    view()->setStyleSheet(QStringLiteral("QAbstractItemView { color: %1; background-color: %2;"
                                         " border: none; outline: none; }")
                              .arg(WidgetStyle::cssColor(Theme::white), WidgetStyle::cssColor(Theme::panel)));
    // Connected after the rows are added: the first addItem() makes its row current, and that must
    // not be announced as a change.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        update();
        emit filterChanged(filter());
    });
}

DurationFilter DurationDropDown::filter() const
{
    return DurationFilter(currentData().toInt());
}

void DurationDropDown::setFilter(DurationFilter filter)
{
    // Setting the filter that is already current leaves the index as it is, so nothing is emitted.
    setCurrentIndex(findData(int(filter)));
}

void DurationDropDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool filtering = filter() != DurationFilter::all;
    // A stroke is centred on its path, so half its width, 0.4, keeps the whole border inside the
    // widget.
    const qreal inset = kBorderWidth / 2;
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
    painter.fillPath(box, filtering ? Theme::filterActiveFill : Theme::whiteAlpha12);
    painter.strokePath(box, QPen(filtering ? Theme::filterActiveBorder : QColor(Qt::transparent),
                                 kBorderWidth));

    const QRect content = rect().adjusted(kInnerMargin, 0, -kInnerMargin, 0);
    painter.setPen(Theme::white);
    painter.setFont(font());
    painter.drawText(content.adjusted(0, 0, -kArrowSize, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight,
                                              content.width() - kArrowSize));
    painter.setPen(Theme::white70);
    painter.setFont(Theme::iconFont(kArrowSize));
    // QRect::right() is the last pixel inside, hence the + 1. At a width of 200 the content spans
    // 8 to 191 and the arrow starts at 176.
    painter.drawText(QRect(content.right() + 1 - kArrowSize, content.top(), kArrowSize,
                           content.height()),
                     Qt::AlignCenter, Theme::glyph(MaterialIcon::arrowDropDown));
}

} // namespace nodara
