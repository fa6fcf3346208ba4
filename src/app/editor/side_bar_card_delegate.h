#pragma once

#include "rules/node_record_cache.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtWidgets/QStyledItemDelegate>

namespace nodara {

class NodeModel;
class SideBarListModel;

// Paints the side bar's node cards straight from the list model's nodes: the title on one line,
// the body on two at most, the duration row and the completion mark when the node has them; a
// highlighted card for a node selected on the canvas. No widget per row.
class SideBarCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The space left and right of the cards, and above and below each.
    static constexpr int kListMargin = 16;
    static constexpr int kCardMargin = 4;

    explicit SideBarCardDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The width of a card's text for a row of the given width.
    static qreal textWidth(int rowWidth);
    // The list's width for a row: the view's viewport.
    static int rowWidth(const QStyleOptionViewItem &option);
    // 1 or 2: whether the body needs a second line at the text width.
    int bodyLineCount(const SideBarListModel &model, int row, qreal width) const;
    qreal cardHeight(const NodeModel &node, int bodyLines) const;

    QFont m_titleFont;
    QFont m_bodyFont;
    QFont m_durationFont;
    QFont m_doneFont;
    QFont m_timerIconFont;
    QFont m_doneIconFont;
    QFontMetricsF m_bodyMetrics;
    qreal m_titleLine;
    qreal m_bodyLine;
    qreal m_durationRow;
    qreal m_doneRow;
    // Per node record: the body's width on one line (measured up to a bound; infinite with a
    // line break), which decides its line count at any list width.
    mutable NodeRecordCache<qreal> m_bodyAdvance;
};

} // namespace nodara
