/*
 * Stacks the sections of a card from top to bottom and records boxes and texts to paint, along
 * with the rectangles used for hit tests. One build() serves two purposes: without a measurer it
 * makes the full layout, with one it works out the height alone and leaves the texts out. A
 * running y carries the position from section to section, and both modes must advance it alike, or
 * a measured height would not match the painted card. The finished layout holds its items in card
 * box coordinates, and paintContent() replays them in the order they were added.
 */
#include "render/node_card_layout.h"

#include "render/canvas_pens.h"
#include "render/text_measurer.h"
#include "render/text_wrap.h"
#include "rules/link_entry.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>

namespace nodara {

namespace {

// Spacing of the card's column and of the parts inside it.
constexpr qreal kSectionGap = 8.0;
constexpr qreal kRowGap = 4.0;
constexpr qreal kChipSpacing = 4.0;
// The three icon sizes, 16, 11 and 14, match the sizes passed to Theme::iconFont() in build();
// change both together, or the glyphs no longer fit the room kept for them.
constexpr qreal kDoneMarkSize = 16.0;
constexpr qreal kDoneMarkGap = 4.0;
constexpr qreal kBadgePaddingX = 6.0;
constexpr qreal kBadgePaddingY = 3.0;
constexpr qreal kBadgeIconSize = 11.0;
constexpr qreal kBadgeIconGap = 4.0;
constexpr qreal kTagPaddingX = 8.0;
constexpr qreal kTagPaddingY = 3.0;
constexpr qreal kLinkIconSize = 14.0;
constexpr qreal kLinkIconGap = 6.0;
constexpr qreal kChipPaddingX = 8.0;
constexpr qreal kChipPaddingY = 4.0;
constexpr qreal kGoalPadding = 8.0;

QColor white(int alpha)
{
    return CanvasPens::withAlpha(Theme::white, alpha);
}

QString elided(const QString &text, const QFont &font, qreal width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

// The card's fonts, as the measurer knows them.
enum CardFont {
    kTitleFont,
    kDoneTitleFont,
    kBadgeFont,
    kBodyFont,
    kTagFont,
    kLinkFont,
    // The order matters: build() finds a link font by adding 1 for underlined and 2 for struck out
    // to kLinkFont, so these four must stay consecutive.
    kWebLinkFont = kLinkFont + 1,
    kStruckLinkFont = kLinkFont + 2,
    kStruckWebLinkFont = kLinkFont + 3,
    kDependencyFont,
    kDoneDependencyFont,
    kGoalFont,
};

// Measuring takes the fonts from the measurer, which makes each once; painting makes them.
template <typename Make> QFont cardFont(TextMeasurer *measurer, int key, Make make)
{
    return measurer ? measurer->font(key, make) : make();
}

} // namespace

// An entry that cannot be classified gives nullopt, and build() then shows no row for it.
std::optional<NodeCardLayout::LinkDisplay> NodeCardLayout::linkDisplay(const QString &entry)
{
    const std::optional<LinkEntry> link = LinkEntry::classify(entry);
    if (!link)
        return std::nullopt;
    switch (link->kind) {
    case LinkEntry::Kind::web:
        return LinkDisplay{LinkKind::web, link->displayName};
    case LinkEntry::Kind::file:
        return LinkDisplay{LinkKind::file, link->displayName};
    case LinkEntry::Kind::folder:
        break;
    }
    return LinkDisplay{LinkKind::folder, link->displayName};
}

QList<NodeCardLayout::Dependency> NodeCardLayout::resolveDependencies(const NodeModel &node,
                                                                      const QList<NodeModel> &nodes,
                                                                      const NodeIndex &index)
{
    QList<Dependency> dependencies;
    dependencies.reserve(node.dependencies().size());
    for (const QString &id : node.dependencies()) {
        // The result has one item for each id, in the node's order, repeated ids included. An id
        // without a node stays in the list, marked as not found, so that its chip can still be
        // shown.
        if (const NodeModel *found = index.find(nodes, id))
            dependencies.append({id, true, found->title(), found->color()});
        else
            dependencies.append({id, false, QString(), NodeModel::empty().color()});
    }
    return dependencies;
}

void NodeCardLayout::addText(const QString &text, const QFont &font, const QColor &color,
                             QPointF position)
{
    // While measuring, texts add nothing to the height by themselves; build() advances y on its
    // own.
    if (m_measurer)
        return;
    Text item;
    item.font = font;
    // Underline and strike-out are taken off the font and kept as lines of their own, which
    // paintContent() draws after the text.
    item.font.setUnderline(false);
    item.font.setStrikeOut(false);
    item.color = color;
    item.position = position;
    if (font.underline() || font.strikeOut()) {
        const QFontMetricsF metrics(item.font);
        // The position is the text's top-left corner, while the metrics count from the baseline.
        // With y = 20 and an ascent of 11 the baseline is 31; an underline position of 2 puts that
        // line at 33, a strike-out position of 4 puts the other at 27.
        const qreal baseline = position.y() + metrics.ascent();
        const qreal right = position.x() + metrics.horizontalAdvance(text);
        item.decorationWidth = metrics.lineWidth();
        if (font.underline())
            item.decorations.append(QLineF(position.x(), baseline + metrics.underlinePos(), right,
                                           baseline + metrics.underlinePos()));
        if (font.strikeOut())
            item.decorations.append(QLineF(position.x(), baseline - metrics.strikeOutPos(), right,
                                           baseline - metrics.strikeOutPos()));
    }
    item.text = QStaticText(text);
    // Without this, QStaticText guesses the format, and a title that looks like markup would be
    // shown as rich text.
    item.text.setTextFormat(Qt::PlainText);
    item.text.setPerformanceHint(QStaticText::AggressiveCaching);
    // Prepared with the very font that paintContent() sets; painting with another one would make
    // QStaticText lay the text out again.
    item.text.prepare(QTransform(), item.font);
    m_items.append(item);
}

NodeCardLayout NodeCardLayout::build(const NodeModel &node, const QList<Dependency> &dependencies)
{
    return build(node, dependencies, nullptr);
}

qreal NodeCardLayout::measureHeight(const NodeModel &node, const QList<Dependency> &dependencies)
{
    // This measurer lives for one call. To measure many cards, pass a shared one to the other
    // overload, so that fonts are made once for all of them.
    TextMeasurer measurer;
    return measureHeight(node, dependencies, measurer);
}

qreal NodeCardLayout::measureHeight(const NodeModel &node, const QList<Dependency> &dependencies,
                                    TextMeasurer &measurer)
{
    return build(node, dependencies, &measurer).cardHeight();
}

int NodeCardLayout::wrap(QStringList &lines, const QString &text, const QFont &font, qreal width,
                         int maxLines) const
{
    // Measuring needs the count alone: no line texts, no ellipsis fitted.
    if (m_measurer)
        return m_measurer->lineCount(text, font, width, maxLines);
    lines = wrapText(text, font, width, maxLines);
    return int(lines.size());
}

NodeCardLayout NodeCardLayout::build(const NodeModel &node, const QList<Dependency> &dependencies,
                                     TextMeasurer *measurer)
{
    const bool withText = measurer == nullptr;
    NodeCardLayout layout;
    layout.m_measurer = measurer;
    // Measuring asks the measurer, which knows the few fonts of every card.
    auto spacing = [measurer](const QFont &font) {
        return measurer ? measurer->lineSpacing(font) : QFontMetricsF(font).lineSpacing();
    };
    const bool done = node.completed();
    const qreal left = kPadding;
    const qreal width = kContentWidth;
    qreal y = kPadding;
    // The gap goes in front of a section, so a section left out leaves no gap behind.
    auto nextSection = [&y](bool first) {
        if (!first)
            y += kSectionGap;
    };

    // Title row, with the done mark at its end.
    {
        const QFont font = cardFont(measurer, done ? kDoneTitleFont : kTitleFont, [done] {
            QFont font = Theme::textFont(14, QFont::Bold);
            font.setStrikeOut(done);
            return font;
        });
        // A done title gives up 16 + 4 = 20 units of width for the mark, which can cost it another
        // line.
        const qreal titleWidth = done ? width - kDoneMarkSize - kDoneMarkGap : width;
        const int lines = layout.wrap(layout.m_titleLines, node.title(), font, titleWidth, 0);
        const qreal step = spacing(font);
        const qreal textHeight = step * lines;
        // The row is at least as high as the mark, and the lower of the two is centred: with text
        // 14 high beside the mark, the row is 16 and the text starts 1 lower.
        const qreal rowHeight = std::max(textHeight, done ? kDoneMarkSize : 0.0);
        qreal lineY = y + (rowHeight - textHeight) / 2;
        for (const QString &line : std::as_const(layout.m_titleLines)) {
            layout.addText(line, font, done ? white(100) : Theme::white, {left, lineY});
            lineY += step;
        }
        if (done) {
            layout.m_doneMark = true;
            // Measuring makes no icon font.
            if (withText)
                layout.addText(Theme::glyph(MaterialIcon::checkCircle), Theme::iconFont(16),
                               Theme::green,
                               {left + width - kDoneMarkSize, y + (rowHeight - kDoneMarkSize) / 2});
        }
        y += rowHeight;
    }

    // Timeline badge.
    if (const auto duration = node.formattedDuration()) {
        nextSection(false);
        layout.m_badgeText = *duration;
        const QFont font =
            cardFont(measurer, kBadgeFont, [] { return Theme::textFont(10, QFont::DemiBold); });
        // The badge's width is no matter to the card's height.
        const qreal textWidth =
            withText ? QFontMetricsF(font).horizontalAdvance(*duration) : qreal(0);
        const qreal textHeight = spacing(font);
        // The taller of text and icon sets the inner height, and the other is centred on it. Text
        // 13 high beside the 11-unit icon gives 13 + 2 * 3 = 19 for the badge.
        const qreal inner = std::max(textHeight, kBadgeIconSize);
        const QRectF box(
            left, y,
            std::min(width, 2 * kBadgePaddingX + kBadgeIconSize + kBadgeIconGap + textWidth),
            inner + 2 * kBadgePaddingY);
        layout.m_items.append(Box{box, 6.0, CanvasPens::withAlpha(Theme::cyanAccent, 30),
                                  CanvasPens::withAlpha(Theme::cyanAccent, 90), 0.8});
        if (withText)
            layout.addText(
                Theme::glyph(MaterialIcon::timer), Theme::iconFont(11), Theme::cyanAccent,
                {box.left() + kBadgePaddingX, y + kBadgePaddingY + (inner - kBadgeIconSize) / 2});
        layout.addText(withText
                           ? elided(*duration, font,
                                    width - 2 * kBadgePaddingX - kBadgeIconSize - kBadgeIconGap)
                           : QString(),
                       font, Theme::cyanAccent,
                       {box.left() + kBadgePaddingX + kBadgeIconSize + kBadgeIconGap,
                        y + kBadgePaddingY + (inner - textHeight) / 2});
        // QRectF's bottom is exactly y plus height, without the one-off of the integer QRect.
        y = box.bottom();
    }

    // Body.
    {
        // The body has no condition, so this gap is there even when the body yields no lines.
        nextSection(false);
        const QFont font = cardFont(measurer, kBodyFont, [] { return Theme::textFont(14); });
        const int lines = layout.wrap(layout.m_bodyLines, node.body(), font, width, kBodyMaxLines);
        const qreal step = spacing(font);
        for (const QString &line : std::as_const(layout.m_bodyLines)) {
            layout.addText(line, font, done ? white(100) : Theme::white70, {left, y});
            y += step;
        }
        // The loop above had no lines to step over, so the same distance is added from the count.
        if (layout.m_measurer)
            y += step * lines;
    }

    // Tags, wrapping onto further lines.
    if (!node.tags().isEmpty()) {
        nextSection(false);
        const QFont font = cardFont(measurer, kTagFont, [] { return Theme::textFont(11); });
        const QFontMetricsF metrics(font);
        const qreal chipHeight = spacing(font) + 2 * kTagPaddingY;
        qreal x = 0;
        for (const QString &tag : node.tags()) {
            // Measuring takes a tag's width from the measurer, which knows the map's tags.
            const QString text = withText ? elided(tag, font, width - 2 * kTagPaddingX) : tag;
            // Both branches have to agree on the width of the cut text: it decides where a row
            // breaks, and so how high the card gets.
            const qreal chipWidth =
                (withText ? metrics.horizontalAdvance(text)
                          : measurer->elidedAdvance(tag, font, width - 2 * kTagPaddingX)) +
                2 * kTagPaddingX;
            // A chip that starts a row is never moved on, so no empty row can arise. With a
            // content width of 200 and chips 90, 80 and 60 wide, the second starts at 94 and ends
            // at 174; the third would run from 178 to 238 and goes to the next row.
            if (x > 0 && x + chipWidth > width) {
                x = 0;
                y += chipHeight + kChipSpacing;
            }
            const QRectF rect(left + x, y, chipWidth, chipHeight);
            // The chip keeps the full tag, while the painted text may be cut.
            layout.m_tagChips.append({tag, rect});
            layout.m_items.append(
                Box{rect, chipHeight / 2, done ? white(50) : Theme::white10, QColor(), 0.0});
            layout.addText(text, font, done ? white(100) : Theme::white,
                           {rect.left() + kTagPaddingX, rect.top() + kTagPaddingY});
            x += chipWidth + kChipSpacing;
        }
        // Inside the loop y is the top of the current row, so the last row's height is still to be
        // added.
        y += chipHeight;
    }

    // Links.
    {
        bool first = true;
        for (const QString &entry : node.links()) {
            const auto display = linkDisplay(entry);
            if (!display)
                continue;
            // The section gap waits for the first entry that can be shown; with none, the links
            // take no room at all.
            if (first)
                nextSection(false);
            else
                y += kRowGap;
            first = false;
            LinkRow row;
            row.kind = display->kind;
            switch (display->kind) {
            case LinkKind::web:
                row.icon = MaterialIcon::link;
                row.iconColor = Theme::lightBlue;
                break;
            case LinkKind::file:
                row.icon = MaterialIcon::insertDriveFile;
                row.iconColor = Theme::grey;
                break;
            case LinkKind::folder:
                row.icon = MaterialIcon::folder;
                row.iconColor = Theme::orange;
                break;
            }
            row.textColor = Theme::lightBlue;
            if (done) {
                row.iconColor = CanvasPens::withAlpha(row.iconColor, 100);
                row.textColor = CanvasPens::withAlpha(row.textColor, 100);
                row.struckOut = true;
            } else {
                // Underline and strike-out exclude each other: a done card strikes all its links,
                // and only web links on an open card are underlined.
                row.underlined = display->kind == LinkKind::web;
            }
            // The flags must be settled by now, as both the font's key and the font itself are
            // made from them.
            const QFont font = cardFont(
                measurer, kLinkFont + int(row.underlined) + 2 * int(row.struckOut), [&row] {
                    QFont font = Theme::textFont(11);
                    font.setUnderline(row.underlined);
                    font.setStrikeOut(row.struckOut);
                    return font;
                });
            const qreal textHeight = spacing(font);
            const qreal rowHeight = std::max(textHeight, kLinkIconSize);
            const qreal textLeft = kLinkIconSize + kLinkIconGap;
            // A row is one line high, however its text is cut.
            if (withText)
                row.text = elided(display->text, font, width - textLeft);
            // The row's rectangle spans the whole content width, not just the icon and text.
            row.rect = QRectF(left, y, width, rowHeight);
            if (withText)
                layout.addText(Theme::glyph(row.icon), Theme::iconFont(14), row.iconColor,
                               {left, y + (rowHeight - kLinkIconSize) / 2});
            layout.addText(row.text, font, row.textColor,
                           {left + textLeft, y + (rowHeight - textHeight) / 2});
            layout.m_linkRows.append(row);
            y += rowHeight;
        }
    }

    // Dependency chips, one per entry.
    if (!dependencies.isEmpty()) {
        nextSection(false);
        const QFont font = cardFont(measurer, done ? kDoneDependencyFont : kDependencyFont, [done] {
            QFont font = Theme::textFont(11, QFont::Medium);
            font.setStrikeOut(done);
            return font;
        });
        const QFontMetricsF metrics(font);
        // The last 2 are the 1-unit border at top and bottom: a line spacing of 13 gives 13 + 8 +
        // 2 = 23. The text is moved in by 1 more than the padding for the same reason.
        const qreal chipHeight = spacing(font) + 2 * kChipPaddingY + 2;
        bool first = true;
        for (const Dependency &dependency : dependencies) {
            if (!first)
                y += kRowGap;
            first = false;
            DependencyChip chip;
            chip.id = dependency.id;
            chip.found = dependency.found;
            const QString title = dependency.found ? dependency.title : QStringLiteral("(unknown)");
            const QColor color = QColor::fromRgba(dependency.color);
            chip.fill = CanvasPens::withAlpha(color, done ? 50 : 13);
            chip.border = CanvasPens::withAlpha(color, done ? 50 : 77);
            chip.textColor = done ? CanvasPens::withAlpha(color, 100) : color;
            chip.struckOut = done;
            // A chip is one line high, however its text is cut.
            if (withText)
                chip.text = elided(QStringLiteral("Depends on: ") + title, font,
                                   width - 2 * kChipPaddingX - 2);
            // While measuring, the text is empty and the chip just 18 wide, which does not affect
            // the height.
            chip.rect = QRectF(
                left, y, metrics.horizontalAdvance(chip.text) + 2 * kChipPaddingX + 2, chipHeight);
            layout.m_items.append(Box{chip.rect, 6.0, chip.fill, chip.border, 1.0});
            layout.addText(chip.text, font, chip.textColor,
                           {chip.rect.left() + 1 + kChipPaddingX, y + 1 + kChipPaddingY});
            // Chips are added in the order of `dependencies`, so the index from dependencyChipAt()
            // also fits that list.
            layout.m_dependencyChips.append(chip);
            y += chipHeight;
        }
    }

    // Goal box.
    if (node.goal() && !node.goal()->isEmpty()) {
        nextSection(false);
        const QFont font = cardFont(measurer, kGoalFont, [] {
            QFont font = Theme::textFont(12);
            font.setItalic(true);
            return font;
        });
        // Padding plus the 1-unit border, on each side: two lines of 15 give a box of 30 + 2 * 9 =
        // 48.
        const qreal inset = kGoalPadding + 1;
        const int lines = layout.wrap(layout.m_goalLines, QStringLiteral("Goal: ") + *node.goal(),
                                      font, width - 2 * inset, kGoalMaxLines);
        const qreal step = spacing(font);
        const QRectF box(left, y, width, step * lines + 2 * inset);
        layout.m_items.append(Box{box, 8.0, CanvasPens::withAlpha(node.color(), 20),
                                  CanvasPens::withAlpha(node.color(), 50), 1.0});
        qreal lineY = y + inset;
        for (const QString &line : std::as_const(layout.m_goalLines)) {
            layout.addText(line, font,
                           done ? CanvasPens::withAlpha(node.color(), 150) : Theme::white70,
                           {left + inset, lineY});
            lineY += step;
        }
        y = box.bottom();
    }

    layout.m_cardHeight = y + kPadding;
    // The measurer belongs to the caller and may be gone before the layout is, so the finished
    // layout must not point to it.
    layout.m_measurer = nullptr;
    return layout;
}

// Takes a point relative to the card box. Gaps between chips belong to no chip and give -1.
int NodeCardLayout::dependencyChipAt(QPointF point) const
{
    for (int i = 0; i < m_dependencyChips.size(); ++i) {
        if (m_dependencyChips[i].rect.contains(point))
            return i;
    }
    return -1;
}

void NodeCardLayout::paintContent(QPainter &painter) const
{
    // Later items cover earlier ones, which is why build() adds a box before the text that stands
    // on it. The painter's origin has to be at the card box's corner.
    for (const Item &item : m_items) {
        if (const auto *box = std::get_if<Box>(&item)) {
            painter.setBrush(box->fill.isValid() ? QBrush(box->fill) : QBrush(Qt::NoBrush));
            if (box->borderWidth > 0 && box->border.isValid()) {
                painter.setPen(CanvasPens::pen(box->border, box->borderWidth));
                // The border lies inside the box, as the fill's edge.
                const qreal half = box->borderWidth / 2;
                // A box with radius 6 and a border of 1 is drawn 0.5 further in with radius 5.5,
                // so the border's outer edge meets the box.
                painter.drawRoundedRect(box->rect.adjusted(half, half, -half, -half),
                                        box->radius - half, box->radius - half);
            } else {
                painter.setPen(Qt::NoPen);
                painter.drawRoundedRect(box->rect, box->radius, box->radius);
            }
        } else {
            const auto &text = std::get<Text>(item);
            painter.setFont(text.font);
            painter.setPen(text.color);
            painter.drawStaticText(text.position, text.text);
            if (!text.decorations.isEmpty()) {
                // The lines take the text's colour, so they fade along with the text on a done
                // card.
                painter.setPen(CanvasPens::pen(text.color, text.decorationWidth));
                painter.drawLines(text.decorations);
            }
        }
    }
    // Only the brush is put back; pen and font keep their last values, so a caller that needs its
    // own must save the painter first.
    painter.setBrush(Qt::NoBrush);
}

} // namespace nodara
