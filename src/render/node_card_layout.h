#pragma once

#include "model/node_model.h"
#include "render/theme.h"
#include "rules/canvas_geometry.h"
#include "rules/node_index.h"

#include <QtCore/QHash>
#include <QtCore/QLineF>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QStaticText>

#include <optional>
#include <variant>

class QPainter;

namespace nodara {

class TextMeasurer;

// The measured content of one node card: every line of text, chip and row with its place and
// colours. Built once per node value (with its dependencies' titles and colours) and then only
// painted, so a frame never lays out text. Coordinates are relative to the card box's top-left.
class NodeCardLayout {
public:
    // A card is as wide as every rule's node box.
    static constexpr qreal kCardWidth = kNodeWidth;
    static constexpr qreal kPadding = 12.0;
    static constexpr qreal kContentWidth = kCardWidth - 2 * kPadding;
    // The transparent margin around the card box inside the clipped footprint.
    static constexpr qreal kMargin = 8.0;
    static constexpr qreal kCornerRadius = 12.0;
    static constexpr qreal kClipRadius = 20.0;
    static constexpr qreal kBorderWidth = 3.0;
    static constexpr int kBodyMaxLines = 3;
    static constexpr int kGoalMaxLines = 2;

    enum class LinkKind { web, file, folder };
    struct LinkDisplay {
        LinkKind kind;
        QString text;
    };
    // How a `links` entry is shown; none for an entry that is blank after trimming.
    static std::optional<LinkDisplay> linkDisplay(const QString &entry);

    // A dependency id with what the card shows of it: the first node with that id, if any.
    struct Dependency {
        QString id;
        bool found = false;
        QString title;
        quint32 color = 0;
        friend bool operator==(const Dependency &, const Dependency &) = default;
    };
    // Looked up in `nodes` through its index.
    static QList<Dependency> resolveDependencies(const NodeModel &node,
                                                 const QList<NodeModel> &nodes,
                                                 const NodeIndex &index);

    struct TagChip {
        QString text;
        QRectF rect;
    };
    struct LinkRow {
        LinkKind kind;
        MaterialIcon icon;
        QColor iconColor;
        QString text;
        QColor textColor;
        bool underlined = false;
        bool struckOut = false;
        QRectF rect;
    };
    struct DependencyChip {
        QString id;
        bool found = false;
        QString text;
        QColor fill;
        QColor border;
        QColor textColor;
        bool struckOut = false;
        QRectF rect;
    };

    NodeCardLayout() = default;
    static NodeCardLayout build(const NodeModel &node, const QList<Dependency> &dependencies);
    // The cardHeight() of build(), without preparing the text for painting (the costly part).
    static qreal measureHeight(const NodeModel &node, const QList<Dependency> &dependencies);
    // The same, remembering in `measurer` what other cards repeat.
    static qreal measureHeight(const NodeModel &node, const QList<Dependency> &dependencies,
                               TextMeasurer &measurer);

    // The card box's height, following its content; the width is always kCardWidth.
    qreal cardHeight() const { return m_cardHeight; }
    // The card box with the transparent margin on every side.
    QSizeF footprintSize() const { return {kCardWidth + 2 * kMargin, m_cardHeight + 2 * kMargin}; }

    const QStringList &titleLines() const { return m_titleLines; }
    bool hasDoneMark() const { return m_doneMark; }
    const std::optional<QString> &badgeText() const { return m_badgeText; }
    const QStringList &bodyLines() const { return m_bodyLines; }
    const QList<TagChip> &tagChips() const { return m_tagChips; }
    const QList<LinkRow> &linkRows() const { return m_linkRows; }
    const QList<DependencyChip> &dependencyChips() const { return m_dependencyChips; }
    const QStringList &goalLines() const { return m_goalLines; }

    // The index of the dependency chip under `point` (card box coordinates), or -1.
    int dependencyChipAt(QPointF point) const;

    // Paints the content; the painter's origin is the card box's top-left corner.
    void paintContent(QPainter &painter) const;

private:
    struct Box {
        QRectF rect;
        qreal radius;
        QColor fill;
        QColor border;
        qreal borderWidth;
    };
    struct Text {
        QStaticText text;
        QFont font;
        QColor color;
        QPointF position;
        // Underline and strike-out lines, drawn here: QStaticText places them without the
        // painter's translation.
        QList<QLineF> decorations;
        qreal decorationWidth = 0.0;
    };
    using Item = std::variant<Box, Text>;

    void addText(const QString &text, const QFont &font, const QColor &color, QPointF position);
    // Wraps `text` into `lines` (left empty when measuring only); returns the line count.
    int wrap(QStringList &lines, const QString &text, const QFont &font, qreal width,
             int maxLines) const;
    // With no `measurer`, the text is prepared for painting; with one, only measured.
    static NodeCardLayout build(const NodeModel &node, const QList<Dependency> &dependencies,
                                TextMeasurer *measurer);

    // Set while measuring only, when no text items are made; cleared before the layout is
    // returned.
    TextMeasurer *m_measurer = nullptr;

    qreal m_cardHeight = 0.0;
    QStringList m_titleLines;
    bool m_doneMark = false;
    std::optional<QString> m_badgeText;
    QStringList m_bodyLines;
    QList<TagChip> m_tagChips;
    QList<LinkRow> m_linkRows;
    QList<DependencyChip> m_dependencyChips;
    QStringList m_goalLines;
    QList<Item> m_items;
};

} // namespace nodara
