#pragma once

#include "model/comment_box_model.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <memory>

class QPainter;
class QTextLayout;

namespace nodara {

class OverviewRasterizer;

// One comment box on the canvas. Not a widget, like the cards: it lays its text out once per
// text and width, paints itself and answers hit tests on its parts. The canvas controller moves
// and resizes boxes; the box only draws where its record says.
class CommentBoxView {
public:
    // The text: 13 units at a line height of 1.3, inset by 16 on every side of the text area.
    static constexpr qreal kFontSize = 13;
    static constexpr qreal kLineHeightFactor = 1.3;
    static constexpr qreal kLineHeight = kFontSize * kLineHeightFactor;
    static constexpr qreal kTextPadding = 16;
    // The text area is at least this tall; the footer below it is given this much room.
    static constexpr qreal kMinTextAreaHeight = 60;
    static constexpr qreal kFooterRoom = 40;
    // The content leaves this much of the box free at the bottom.
    static constexpr qreal kBottomGap = 4;
    static constexpr qreal kCornerRadius = 8;
    static constexpr qreal kBorderWidth = 0.5;
    // The controls, in a column at the right edge this far above the bottom.
    static constexpr qreal kCloseIconSize = 14;
    static constexpr qreal kHandleIconSize = 20;
    static constexpr qreal kControlsBottom = 10;
    // Below this scale the box is drawn without text or icons.
    static constexpr qreal kDetailScale = 0.35;

    // What lies under a canvas point. `footer` is the body below the text area.
    enum class Part { none, text, footer, close, handle };

    // The font the text is laid out and painted in (and edited in, scaled by the view).
    static QFont textFont();
    // The height the box needs for `text` at `width`: the text area max(60, h + 32) and the
    // footer's 40, where h is the text's height laid out within width − 32.
    static qreal requiredHeight(const QString &text, qreal width);
    // The text area's height for a text at a width (not limited by the box).
    static qreal textAreaHeight(const QString &text, qreal width);

    // The parts of a box, canvas units. The text rectangle is the text area less its padding:
    // where the text starts and wraps.
    static QRectF closeRect(const CommentBoxModel &box);
    static QRectF handleRect(const CommentBoxModel &box);
    static QRectF textAreaRect(const CommentBoxModel &box);
    static QRectF textRect(const CommentBoxModel &box);
    // The controls stand over the body; a point outside the box is none.
    static Part partAt(const CommentBoxModel &box, QPointF canvasPoint);

    explicit CommentBoxView(const CommentBoxModel &box);
    ~CommentBoxView();
    CommentBoxView(const CommentBoxView &) = delete;
    CommentBoxView &operator=(const CommentBoxView &) = delete;

    // The record to draw; the text is laid out again only when the text or the width changes.
    void update(const CommentBoxModel &box);
    const CommentBoxModel &box() const { return m_box; }
    QRectF bounds() const { return {m_box.position, m_box.size}; }

    // What a box shows over its fill and borders.
    enum class Show {
        // The text (or the placeholder of an empty box) and the close and resize controls.
        everything,
        // The controls only: an editor laid over the box shows the text.
        controlsOnly,
        // The text alone, as a picture of the map shows it: nothing to click there.
        textOnly,
    };
    // Paints at the level of detail the painter's scale calls for.
    void paint(QPainter &painter, Show show = Show::everything) const;
    void paintDetailed(QPainter &painter, Show show = Show::everything) const;
    // Fill and borders only, square corners.
    void paintSimple(QPainter &painter) const;
    // A box a few pixels in size, straight into the frame's pixels (no view needed): the text
    // area's fill and border over the footer's border.
    static void paintTiny(OverviewRasterizer &rasterizer, const CommentBoxModel &box);

private:
    // One layout per paragraph, lines placed under each other at the line height.
    struct TextLayout {
        QList<std::shared_ptr<QTextLayout>> paragraphs;
        int lineCount = 0;
    };
    static TextLayout layOut(const QString &text, qreal width);

    CommentBoxModel m_box;
    TextLayout m_text;
    QString m_laidOutText;
    qreal m_laidOutWidth = -1;
    // The thread the layout was made on: its glyphs belong to that thread's font engines, which
    // are not shared between threads and go with the thread (a pool thread ends when idle).
    quint64 m_laidOutThread = 0;
};

} // namespace nodara
