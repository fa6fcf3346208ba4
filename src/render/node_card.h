#pragma once

#include "model/node_model.h"
#include "render/node_card_layout.h"
#include "rules/node_index.h"

#include <QtCore/QHash>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <functional>
#include <memory>
#include <optional>

namespace nodara {

class OverviewRasterizer;

// One node's card on the canvas. Not a widget, so thousands stay cheap: it keeps its measured
// layout across redraws (measured again only when the node or its dependencies change), paints
// itself, answers hit tests on its dependency chips and reports what the user asks of it through
// its callbacks. The canvas controller moves dragged cards; the card only draws where it is told.
class NodeCard {
public:
    // Below this scale the card is drawn without text: fill and border only.
    static constexpr qreal kDetailScale = 0.35;
    static constexpr qreal kShadowBlurRadius = 20.0;
    // The backdrop blur's strength when the blur effect is on.
    static constexpr qreal kBlurSigma = 5.0;

    // What a card reports, the one way it does. Each call names the card's node, so every card
    // of a canvas shares one set. Empty functions are skipped.
    struct Callbacks {
        // A click on the card: opens its detail view.
        std::function<void(const NodeModel &node)> tap;
        // The detail view's and the context menu's requests for the card's node.
        std::function<void(const NodeModel &node)> edit;
        std::function<void(const QString &id)> remove;
        std::function<void(const NodeModel &node, bool completed)> toggleCompletion;
        // A double click on the chip of a dependency that exists: bring that node into view.
        std::function<void(const QString &id)> locate;
    };

    // The card box's look for its state.
    struct Decoration {
        QColor fill;
        QPainter::CompositionMode blend;
        QColor border;
        // Invalid when the card casts no shadow.
        QColor shadow;
    };
    static Decoration decoration(bool selected, bool done, quint32 nodeColor);

    NodeCard(const NodeModel &node, QPointF position);

    // The inputs of a redraw: the node, and the list (with its index) its dependencies are
    // looked up in.
    void update(const NodeModel &node, const QList<NodeModel> &nodes, const NodeIndex &index,
                QPointF position, bool selected, bool blurEffect);
    void setCallbacks(std::shared_ptr<const Callbacks> callbacks)
    {
        m_callbacks = std::move(callbacks);
    }

    const NodeModel &node() const { return m_node; }
    bool isSelected() const { return m_selected; }
    // The card's top-left corner in canvas units: the node's effective position.
    QPointF position() const { return m_position; }
    // The clipped footprint, canvas coordinates: the card box with 8 units around it. Measures
    // the card if needed.
    QRectF footprint() const;
    QRectF cardBox() const;
    // Where the card may paint: its footprint once measured, else the nominal card's (the
    // simple look needs no measuring).
    QRectF paintBounds() const;
    // Measured on first use after a change.
    const NodeCardLayout &layout() const;
    bool isMeasured() const { return m_layout != nullptr; }
    std::optional<qreal> measuredHeight() const;

    // Paints at the level of detail the painter's scale calls for.
    // What a card does with the image of its face: keeps it for the next frames; also shows it
    // stretched when it was made at another scale (while a zoom goes on); or keeps none (a card
    // painted only once, as when everything is painted, has no use for it).
    enum class FaceImage { keep, stretch, none };
    void paint(QPainter &painter, FaceImage face = FaceImage::keep) const;
    void paintDetailed(QPainter &painter, FaceImage face = FaceImage::keep) const;
    void paintSimple(QPainter &painter) const;
    // A card a few pixels in size is drawn as a small box of the nominal card's size straight
    // into the frame's pixels, without a card object (at that size a measured card's height
    // makes no difference worth measuring for).
    static constexpr qreal kTinyCardPixels = 24;
    static bool isTiny(qreal deviceScale)
    {
        return NodeCardLayout::kCardWidth * deviceScale < kTinyCardPixels;
    }
    static void paintTiny(OverviewRasterizer &rasterizer, const NodeModel &node, QPointF position,
                          bool selected);

    // Drops the kept image of the card's face (a card out of view needs none).
    void releaseFace() { m_face.reset(); }
    bool hasFace() const { return m_face.has_value(); }

    // The dependency chip under a canvas point, or -1.
    int dependencyChipAt(QPointF canvasPoint) const;

    // A click on the card (the canvas controller tells a click from a drag): reports a tap.
    void handleTap() const;
    // A double click: on a chip of a found dependency, asks the canvas to locate it. Returns
    // whether the point was on a chip (which then does not count as a click on the card).
    bool handleDoubleClick(QPointF canvasPoint);

private:
    QRectF boxOfHeight(qreal height) const;
    // The border and the content, from the kept image when it fits the painter's scale and
    // sub-pixel offset.
    void paintFace(QPainter &painter, const NodeCardLayout &cardLayout, const QRectF &box,
                   const QColor &border, bool stretch) const;
    static void paintFaceDirectly(QPainter &painter, const NodeCardLayout &cardLayout,
                                  const QRectF &box, const QColor &border);

    struct Face {
        const NodeCardLayout *layout;
        bool selected;
        qreal scale;
        QPointF offset;
        friend bool operator==(const Face &a, const Face &b)
        {
            return a.layout == b.layout && a.selected == b.selected && a.scale == b.scale &&
                   a.offset == b.offset;
        }
    };
    struct CachedFace {
        Face key;
        QImage image;
    };
    mutable std::optional<CachedFace> m_face;

    NodeModel m_node;
    QList<NodeModel> m_nodes;
    NodeIndex m_index;
    QList<NodeCardLayout::Dependency> m_dependencies;
    bool m_dependenciesResolved = false;
    QPointF m_position;
    bool m_selected = false;
    bool m_blurEffect = false;
    std::shared_ptr<const Callbacks> m_callbacks;
    mutable std::shared_ptr<const NodeCardLayout> m_layout;
};

} // namespace nodara
