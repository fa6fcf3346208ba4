/*
 * Lays out, paints and hit-tests comment boxes on the canvas. The static geometry functions work
 * from a box record alone and build on each other: hit testing asks for the control and text area
 * rectangles, and the text area's height comes from laying the text out. Painting picks a plain or
 * a detailed version by the painter's scale. The detailed one keeps its text layout in the view
 * and makes it again when the text, the width or the painting thread differs from the last time.
 */
#include "render/comment_box_view.h"

#include "render/canvas_pens.h"
#include "render/overview_rasterizer.h"
#include "render/theme.h"
#include "rules/canvas_geometry.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <atomic>

namespace nodara {

namespace {

// Unique for the life of the process, unlike a thread's address, which a new pool thread may
// take over from one that ended.
quint64 threadToken()
{
    // Counting starts at 1 because of the pre-increment, so the 0 a new view holds as its layout
    // thread matches no real thread.
    static std::atomic<quint64> last{0};
    thread_local const quint64 token = ++last;
    return token;
}

// A line's baseline lies this far down its line box, as in the text editor laid over a box
// being edited (a fixed line height puts four fifths of it above the baseline), so the text
// does not jump when the editor opens or closes.
constexpr qreal kBaselineShare = 0.8;

qreal wrapWidth(qreal boxWidth)
{
    // A box narrower than its two paddings (32 units) would give a zero or negative wrap width; 1
    // keeps the layout valid.
    return std::max<qreal>(1, boxWidth - 2 * CommentBoxView::kTextPadding);
}

// A rectangle with only its top corners, or only its bottom corners, rounded.
QPainterPath roundedOneSide(const QRectF &rect, qreal radius, bool top)
{
    // A rectangle with no width or height left, as an inset can produce, ends with a radius of 0
    // or less and takes the plain path below.
    const qreal r = std::min({radius, rect.width() / 2, rect.height() / 2});
    QPainterPath path;
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    path.addRoundedRect(rect, r, r);
    // Square off the other side's corners.
    QPainterPath square;
    // The square covers the half away from the rounded side, so the union keeps only the wanted
    // corners round and has one outline without a seam to stroke.
    square.addRect(top ? rect.adjusted(0, rect.height() / 2, 0, 0)
                       : rect.adjusted(0, 0, 0, -rect.height() / 2));
    return path.united(square);
}

QRectF inset(const QRectF &rect, qreal by)
{
    return rect.adjusted(by, by, -by, -by);
}

} // namespace

QFont CommentBoxView::textFont()
{
    return Theme::textFont(int(kFontSize));
}

CommentBoxView::TextLayout CommentBoxView::layOut(const QString &text, qreal width)
{
    TextLayout result;
    const QFont font = textFont();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Splitting an empty text still gives one empty paragraph, so the line count is at least 1.
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    result.paragraphs.reserve(paragraphs.size());
    for (const QString &paragraph : paragraphs) {
        auto layout = std::make_shared<QTextLayout>(paragraph, font);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        int lines = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // The width decides how much text the line takes and thus where the next one starts,
            // so it is set before the line is placed and the next created.
            line.setLineWidth(width);
            // Positions count the lines of earlier paragraphs too, so every paragraph is drawn
            // from the same origin. With a line height of 16.9, the third line's baseline lies at
            // 2.8 × 16.9 = 47.32; the ascent is taken off because a line is positioned by its top.
            line.setPosition(QPointF(0, (result.lineCount + lines + kBaselineShare) * kLineHeight -
                                            line.ascent()));
            ++lines;
        }
        layout->endLayout();
        // An empty paragraph still takes its line.
        result.lineCount += std::max(1, lines);
        result.paragraphs.append(std::move(layout));
    }
    return result;
}

qreal CommentBoxView::textAreaHeight(const QString &text, qreal width)
{
    // One line gives 16.9 + 32 = 48.9, raised to the minimum of 60; three lines give 50.7 + 32 =
    // 82.7.
    const qreal textHeight = layOut(text, wrapWidth(width)).lineCount * kLineHeight;
    return std::max(kMinTextAreaHeight, textHeight + 2 * kTextPadding);
}

qreal CommentBoxView::requiredHeight(const QString &text, qreal width)
{
    return textAreaHeight(text, width) + kFooterRoom;
}

QRectF CommentBoxView::handleRect(const CommentBoxModel &box)
{
    // For a 200 × 100 box at the origin the handle spans (180, 70) to (200, 90), and the close
    // icon above it (183, 56) to (197, 70).
    const QPointF bottomRight = box.position + QPointF(box.size.width(), box.size.height());
    return {bottomRight - QPointF(kHandleIconSize, kControlsBottom + kHandleIconSize),
            QSizeF(kHandleIconSize, kHandleIconSize)};
}

QRectF CommentBoxView::closeRect(const CommentBoxModel &box)
{
    // Centred over the handle in their column.
    const QRectF handle = handleRect(box);
    return {QPointF(handle.center().x() - kCloseIconSize / 2, handle.top() - kCloseIconSize),
            QSizeF(kCloseIconSize, kCloseIconSize)};
}

QRectF CommentBoxView::textAreaRect(const CommentBoxModel &box)
{
    // The text is laid out afresh on each call, since there is no view here whose layout could be
    // reused.
    const qreal content = std::max<qreal>(0, box.size.height() - kBottomGap);
    return {box.position, QSizeF(box.size.width(),
                                 std::min(content, textAreaHeight(box.text, box.size.width())))};
}

QRectF CommentBoxView::textRect(const CommentBoxModel &box)
{
    // At least one line tall, even where a low box leaves its text area less than that.
    const QRectF area = textAreaRect(box);
    return {area.topLeft() + QPointF(kTextPadding, kTextPadding),
            QSizeF(wrapWidth(area.width()),
                   std::max<qreal>(kLineHeight, area.height() - 2 * kTextPadding))};
}

CommentBoxView::Part CommentBoxView::partAt(const CommentBoxModel &box, QPointF canvasPoint)
{
    // The order settles overlaps: in a box 100 high the close icon starts at 56 while the text
    // area reaches 60, so the controls are tested before the text. The gap at the bottom of the
    // box counts as footer.
    if (!boxContains(box.position, box.size, canvasPoint))
        return Part::none;
    if (closeRect(box).contains(canvasPoint))
        return Part::close;
    if (handleRect(box).contains(canvasPoint))
        return Part::handle;
    return textAreaRect(box).contains(canvasPoint) ? Part::text : Part::footer;
}

CommentBoxView::CommentBoxView(const CommentBoxModel &box) : m_box(box) {}

CommentBoxView::~CommentBoxView() = default;

void CommentBoxView::update(const CommentBoxModel &box)
{
    // Nothing is laid out here; the next detailed paint compares text and width, so moving a box
    // costs no layout.
    m_box = box;
}

void CommentBoxView::paint(QPainter &painter, Show show) const
{
    if (CanvasPens::deviceScale(painter) < kDetailScale)
        paintSimple(painter);
    else
        paintDetailed(painter, show);
}

void CommentBoxView::paintDetailed(QPainter &painter, Show show) const
{
    const qreal width = m_box.size.width();
    // The layout is the one thing worth keeping between frames.
    const quint64 thread = threadToken();
    if (m_laidOutWidth != width || m_laidOutText != m_box.text || m_laidOutThread != thread) {
        // Painting is const but refills the cached layout, so one view must not be painted by two
        // threads at once.
        auto *self = const_cast<CommentBoxView *>(this);
        self->m_text = layOut(m_box.text, wrapWidth(width));
        self->m_laidOutText = m_box.text;
        self->m_laidOutWidth = width;
        self->m_laidOutThread = thread;
    }
    const qreal contentHeight = std::max<qreal>(0, m_box.size.height() - kBottomGap);
    // The same height as textAreaRect() gives, but taken from the cached line count to spare a
    // second layout. The two must stay in step, or clicks would miss what is drawn.
    const qreal textAreaHeight =
        std::min(contentHeight,
                 std::max(kMinTextAreaHeight, m_text.lineCount * kLineHeight + 2 * kTextPadding));
    const QRectF area(m_box.position, QSizeF(width, textAreaHeight));
    const QRectF footer(area.bottomLeft(), QSizeF(width, contentHeight - textAreaHeight));
    // Borders are stroked centred on their path, so insetting by half their width keeps them
    // inside the fill, and the radius shrinks with it (8 to 7.75) to stay concentric.
    const qreal half = kBorderWidth / 2;

    painter.save();
    CanvasPens::prepare(painter);
    // Intersecting keeps any clip the caller has set, and the outer restore brings it back.
    painter.setClipRect(bounds(), Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::panel);
    painter.drawPath(roundedOneSide(area, kCornerRadius, true));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(CanvasPens::pen(Theme::greyLight, kBorderWidth));
    painter.drawPath(roundedOneSide(inset(area, half), kCornerRadius - half, true));
    // No footer is left when the text area takes up the whole content height.
    if (footer.height() > 0) {
        painter.setPen(CanvasPens::pen(Theme::greyPale, kBorderWidth));
        painter.drawPath(roundedOneSide(inset(footer, half), kCornerRadius - half, false));
    }

    if (show != Show::controlsOnly) {
        const QPointF origin = area.topLeft() + QPointF(kTextPadding, kTextPadding);
        // The clip cuts off text taller than the area; it is undone before the controls, which
        // reach into the footer.
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        if (m_box.text.isEmpty() && show == Show::everything) {
            painter.setFont(textFont());
            painter.setPen(Theme::white70);
            // Text drawn at a point sits on its baseline, so the placeholder shares the first
            // line's baseline with real text.
            painter.drawText(origin + QPointF(0, kBaselineShare * kLineHeight),
                             QStringLiteral("Write something..."));
        } else {
            painter.setPen(Theme::white);
            for (const std::shared_ptr<QTextLayout> &paragraph : m_text.paragraphs)
                paragraph->draw(&painter, origin);
        }
        painter.restore();
    }

    if (show != Show::textOnly) {
        painter.setPen(Theme::white24);
        painter.setFont(Theme::iconFont(int(kCloseIconSize)));
        painter.drawText(closeRect(m_box), Qt::AlignCenter, Theme::glyph(MaterialIcon::close));
        painter.setFont(Theme::iconFont(int(kHandleIconSize)));
        painter.drawText(handleRect(m_box), Qt::AlignCenter,
                         Theme::glyph(MaterialIcon::dragHandle));
    }
    painter.restore();
}

void CommentBoxView::paintSimple(QPainter &painter) const
{
    const qreal contentHeight = std::max<qreal>(0, m_box.size.height() - kBottomGap);
    // Without measuring: the text area at its least, the rest footer.
    const qreal textAreaHeight = std::min(contentHeight, kMinTextAreaHeight);
    const QRectF area(m_box.position, QSizeF(m_box.size.width(), textAreaHeight));
    const QRectF content(m_box.position, QSizeF(m_box.size.width(), contentHeight));
    painter.save();
    CanvasPens::prepare(painter);
    painter.fillRect(area, Theme::panel);
    painter.setPen(CanvasPens::pen(Theme::greyLight, kBorderWidth));
    // The border runs round the whole content, with no line between text area and footer.
    painter.drawRect(inset(content, kBorderWidth / 2));
    painter.restore();
}

void CommentBoxView::paintTiny(OverviewRasterizer &rasterizer, const CommentBoxModel &box)
{
    const qreal contentHeight = std::max<qreal>(0, box.size.height() - kBottomGap);
    const QRectF content(box.position, QSizeF(box.size.width(), contentHeight));
    const QRectF area(box.position,
                      QSizeF(box.size.width(), std::min(contentHeight, kMinTextAreaHeight)));
    // The transparent fill leaves what lies beneath the footer visible. This box goes first so
    // that the text area's fill and lighter border cover its upper part.
    rasterizer.box(content, 0, QPainter::CompositionMode_SourceOver, Theme::greyPale.rgba(),
                   kBorderWidth);
    rasterizer.box(area, Theme::panel.rgba(), QPainter::CompositionMode_SourceOver,
                   Theme::greyLight.rgba(), kBorderWidth);
}

} // namespace nodara
