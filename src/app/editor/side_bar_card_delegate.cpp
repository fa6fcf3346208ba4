/*
 * Measures and paints the cards of the node list. sizeHint() fixes a row's height before paint()
 * fills it, so the two must agree on the line count and the optional rows; both take the count
 * from bodyLineCount() and the line heights computed once in the constructor. The count rests on
 * the body's width when set on one line, obtained through m_bodyAdvance. Only a SideBarListModel
 * is served: with another model the size is invalid and nothing is painted.
 */
#include "editor/side_bar_card_delegate.h"

#include "editor/side_bar_list_model.h"
#include "render/text_wrap.h"
#include "render/theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractScrollArea>

#include <algorithm>
#include <cmath>
#include <limits>

namespace nodara {

namespace {

constexpr qreal kBorderWidth = 1;
constexpr qreal kPadding = 8;
constexpr qreal kRadius = 8;
constexpr qreal kGap = 4;
constexpr int kBodyMaxLines = 2;
constexpr int kTimerIconSize = 10;
constexpr int kDoneIconSize = 12;
// A body longer than this is measured in part first: a line is never wider than the widest
// side bar, so most long bodies need no more.
constexpr qsizetype kMeasuredPrefix = 120;
constexpr qreal kWidestText = 500;
// The selected nodes' highlight.
constexpr qreal kSelectedBorderWidth = 1.5;

const QString kCompleted = QStringLiteral("Completed");

qreal lineHeight(const QFont &font)
{
    return QFontMetricsF(font).lineSpacing();
}

void drawLine(QPainter *painter, const QRectF &box, const QString &text)
{
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace

// Members are initialised in the order the class declares them, so the fonts must be declared
// before the metrics and line heights that are computed from them. An icon row is as tall as the
// larger of its icon and its text.
SideBarCardDelegate::SideBarCardDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_titleFont(Theme::textFont(13)),
      m_bodyFont(Theme::textFont(10)), m_durationFont(Theme::textFont(9, QFont::Medium)),
      m_doneFont(Theme::textFont(8)), m_timerIconFont(Theme::iconFont(kTimerIconSize)),
      m_doneIconFont(Theme::iconFont(kDoneIconSize)), m_bodyMetrics(m_bodyFont),
      m_titleLine(lineHeight(m_titleFont)), m_bodyLine(lineHeight(m_bodyFont)),
      m_durationRow(std::max<qreal>(kTimerIconSize, lineHeight(m_durationFont))),
      m_doneRow(std::max<qreal>(kDoneIconSize, lineHeight(m_doneFont)))
{
}

// Takes the list margin, the border and the padding off both sides; border and padding alone cost
// 2 * (1 + 8) = 18 pixels. A very narrow row gives 0.
qreal SideBarCardDelegate::textWidth(int rowWidth)
{
    return std::max<qreal>(0, rowWidth - 2 * (kListMargin + kBorderWidth + kPadding));
}

int SideBarCardDelegate::rowWidth(const QStyleOptionViewItem &option)
{
    // A size is asked for before the row has its place, so option.rect may not hold the width yet;
    // the viewport's width is what the row will get.
    if (const auto *view = qobject_cast<const QAbstractScrollArea *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

int SideBarCardDelegate::bodyLineCount(const SideBarListModel &model, int row, qreal width) const
{
    // Comparing the data pointer and the size costs the same for any list length, which matters
    // because this runs for every row measured or painted.
    if (m_bodyAdvance.nodes().constData() != model.nodes().constData() ||
        m_bodyAdvance.size() != model.nodes().size())
        m_bodyAdvance.setNodes(model.nodes());
    // The function passed here does not use the panel's width, so its result holds for every
    // width.
    const qreal advance = m_bodyAdvance.value(model.nodeIndex(row), [this](const NodeModel &node) {
        const QString &body = node.body();
        // A line break needs a second line however wide the card is, and infinity exceeds every
        // width.
        if (body.contains(QLatin1Char('\n')))
            return std::numeric_limits<qreal>::infinity();
        // Spaces at the end of a line hang past it.
        qsizetype end = body.size();
        while (end > 0 && body.at(end - 1).isSpace())
            --end;
        // Of a 300-character body the first 120 are measured. If they already exceed 500, the rest
        // cannot change the answer; otherwise the whole body is measured.
        if (end > kMeasuredPrefix) {
            const qreal prefix = m_bodyMetrics.horizontalAdvance(body.left(kMeasuredPrefix));
            if (prefix > kWidestText)
                return prefix;
        }
        return m_bodyMetrics.horizontalAdvance(body.left(end));
    });
    // An exact fit counts as one line, and so does an empty body, whose advance is 0.
    return advance > width ? kBodyMaxLines : 1;
}

qreal SideBarCardDelegate::cardHeight(const NodeModel &node, int bodyLines) const
{
    qreal height = 2 * (kCardMargin + kBorderWidth + kPadding) + m_titleLine + kGap +
                   bodyLines * m_bodyLine;
    // paint() decides on this row by formattedDuration() instead; the two conditions have to agree
    // for the content to fit the height.
    if (node.startDate() && node.endDate())
        height += kGap + m_durationRow;
    if (node.completed())
        height += kGap + m_doneRow;
    return height;
}

QSize SideBarCardDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const auto *model = qobject_cast<const SideBarListModel *>(index.model());
    if (!model)
        return {};
    const int width = rowWidth(option);
    const int lines = bodyLineCount(*model, index.row(), textWidth(width));
    // Rounded up, since a height of 70.2 cut to 70 would leave the content too little room.
    return {width, int(std::ceil(cardHeight(model->nodeAt(index.row()), lines)))};
}

void SideBarCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const auto *model = qobject_cast<const SideBarListModel *>(index.model());
    if (!model)
        return;
    const NodeModel &node = model->nodeAt(index.row());
    const bool selected = index.data(SideBarListModel::kSelectedRole).toBool();
    const qreal width = textWidth(option.rect.width());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect).adjusted(kListMargin, kCardMargin, -kListMargin,
                                                     -kCardMargin);
    QPainterPath outline;
    // A stroke is centred on its path, so half its width is taken off each side: an edge at 10 is
    // drawn along 10.5 and covers 10 to 11.
    const qreal inset = kBorderWidth / 2;
    outline.addRoundedRect(card.adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
    painter->fillPath(outline, Theme::white3);
    if (selected) {
        painter->fillPath(outline, Theme::cyanTint);
        painter->strokePath(outline, QPen(Theme::cyanAccent, kSelectedBorderWidth));
    } else {
        QColor border = QColor::fromRgba(node.color());
        // Replaces the alpha of the node's own colour, so every unselected border is equally
        // faint.
        border.setAlphaF(0.3f);
        painter->strokePath(outline, QPen(border, kBorderWidth));
    }

    const qreal left = card.left() + kBorderWidth + kPadding;
    qreal y = card.top() + kBorderWidth + kPadding;
    painter->setFont(m_titleFont);
    painter->setPen(Theme::white);
    drawLine(painter, QRectF(left, y, width, m_titleLine),
             QFontMetricsF(m_titleFont).elidedText(node.title(), Qt::ElideRight, width));
    y += m_titleLine + kGap;

    const int bodyLines = bodyLineCount(*model, index.row(), width);
    painter->setFont(m_bodyFont);
    painter->setPen(Theme::white70);
    const QStringList lines = wrapText(node.body(), m_bodyFont, width, kBodyMaxLines);
    // Bounded by bodyLines too, because the row's height was reserved for that many; a further
    // line would run into the rows below.
    for (qsizetype i = 0; i < lines.size() && i < bodyLines; ++i)
        drawLine(painter, QRectF(left, y + qreal(i) * m_bodyLine, width, m_bodyLine), lines.at(i));
    // Moves by the lines reserved, not those drawn, to match cardHeight().
    y += bodyLines * m_bodyLine;

    if (const std::optional<QString> duration = node.formattedDuration()) {
        y += kGap;
        painter->setPen(Theme::cyanAccent);
        painter->setFont(m_timerIconFont);
        drawLine(painter, QRectF(left, y, kTimerIconSize, m_durationRow),
                 Theme::glyph(MaterialIcon::timer));
        painter->setFont(m_durationFont);
        const qreal textLeft = left + kTimerIconSize + kGap;
        // The icon and the gap come off the width, so the box ends at the same right edge as the
        // title.
        drawLine(painter, QRectF(textLeft, y, width - kTimerIconSize - kGap, m_durationRow),
                 *duration);
        y += m_durationRow;
    }
    if (node.completed()) {
        y += kGap;
        painter->setPen(Theme::green);
        painter->setFont(m_doneIconFont);
        drawLine(painter, QRectF(left, y, kDoneIconSize, m_doneRow),
                 Theme::glyph(MaterialIcon::checkCircle));
        painter->setFont(m_doneFont);
        drawLine(painter, QRectF(left + kDoneIconSize + kGap, y, width, m_doneRow), kCompleted);
    }
    painter->restore();
}

} // namespace nodara
