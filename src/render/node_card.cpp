/*
 * Draws one node's card at three levels of detail and answers hits on its dependency chips.
 * update() takes the inputs of a frame and throws away what they make stale; layout() then
 * measures again on demand, and footprint(), cardBox() and the detailed look all go through it.
 * The simple and tiny looks never start a measurement. The detailed look keeps the border and
 * content as an image keyed by layout, selection, scale and sub-pixel offset, while blur, shadow
 * and fill are painted afresh because they depend on what lies behind the card.
 */
#include "render/node_card.h"

#include "render/backdrop_blur.h"
#include "render/canvas_pens.h"
#include "render/card_shadow.h"
#include "render/overview_rasterizer.h"
#include "render/theme.h"
#include "rules/canvas_geometry.h"

#include <QtGui/QPainterPath>

#include <cmath>

namespace nodara {

namespace {
// Until a card is measured, the simple level of detail draws it at the nominal box's height.
constexpr qreal kNominalCardHeight = kNodeHeight - 2 * NodeCardLayout::kMargin;
} // namespace

// Selection wins over completion for the border and also removes the shadow, but leaves fill and
// blend mode as they are. A done, selected card thus has the done fill, Multiply and the cyan
// border.
NodeCard::Decoration NodeCard::decoration(bool selected, bool done, quint32 nodeColor)
{
    const QColor color = QColor::fromRgba(nodeColor);
    Decoration result;
    result.fill = done ? Theme::doneCardFill : CanvasPens::withAlpha(color, 10);
    result.blend = done ? QPainter::CompositionMode_Multiply : QPainter::CompositionMode_Darken;
    if (selected)
        result.border = Theme::cyanAccent;
    else
        result.border = done ? CanvasPens::withAlpha(color, 10) : color;
    if (!selected)
        result.shadow =
            done ? CanvasPens::withAlpha(color, 5) : CanvasPens::withAlpha(Theme::grey, 20);
    return result;
}

// Sets the node and position only; the list and index for looking up dependencies come with the
// first update().
NodeCard::NodeCard(const NodeModel &node, QPointF position) : m_node(node), m_position(position) {}

void NodeCard::update(const NodeModel &node, const QList<NodeModel> &nodes, const NodeIndex &index,
                      QPointF position, bool selected, bool blurEffect)
{
    m_position = position;
    m_selected = selected;
    m_blurEffect = blurEffect;
    // The same list means the same dependencies, and nothing to look up again this frame.
    const bool sameNodes = m_nodes.isSharedWith(nodes) && m_index.isSharedWith(index);
    // The sharing test above has to run before these assignments, which would make it true every
    // time.
    m_nodes = nodes;
    m_index = index;
    if (!(node == m_node)) {
        m_node = node;
        m_dependenciesResolved = false;
        m_layout.reset();
        // The face goes whenever the layout goes: its key holds the layout's bare address, and a
        // new layout could land at the same address and match an outdated image.
        m_face.reset();
    } else if (m_layout && !sameNodes) {
        // Same node: measure again only when a dependency's title or colour changed.
        auto dependencies = NodeCardLayout::resolveDependencies(m_node, m_nodes, m_index);
        if (dependencies != m_dependencies) {
            m_dependencies = std::move(dependencies);
            m_layout.reset();
            m_face.reset();
        }
    } else {
        // Reached with no layout yet, or with unchanged lists. An existing layout stays in use;
        // the cleared flag only makes the next measurement look the dependencies up again.
        m_dependenciesResolved = false;
    }
}

const NodeCardLayout &NodeCard::layout() const
{
    if (!m_layout) {
        // The dependencies and their flag are not mutable, unlike the layout, so filling them from
        // a const method takes the cast. Nothing is locked here: one card must not be measured by
        // two threads at once.
        auto *self = const_cast<NodeCard *>(this);
        if (!m_dependenciesResolved) {
            self->m_dependencies = NodeCardLayout::resolveDependencies(m_node, m_nodes, m_index);
            self->m_dependenciesResolved = true;
        }
        m_layout =
            std::make_shared<const NodeCardLayout>(NodeCardLayout::build(m_node, m_dependencies));
    }
    return *m_layout;
}

QRectF NodeCard::footprint() const
{
    return QRectF(m_position, layout().footprintSize());
}

QRectF NodeCard::paintBounds() const
{
    // Asking for bounds must not measure the card, so footprint() is called only when the layout
    // is already there.
    if (m_layout)
        return footprint();
    const qreal margin = NodeCardLayout::kMargin;
    return QRectF(m_position,
                  QSizeF(NodeCardLayout::kCardWidth + 2 * margin, kNominalCardHeight + 2 * margin));
}

QRectF NodeCard::cardBox() const
{
    return boxOfHeight(layout().cardHeight());
}

QRectF NodeCard::boxOfHeight(qreal height) const
{
    return QRectF(m_position + QPointF(NodeCardLayout::kMargin, NodeCardLayout::kMargin),
                  QSizeF(NodeCardLayout::kCardWidth, height));
}

void NodeCard::paint(QPainter &painter, FaceImage face) const
{
    // A scale of exactly kDetailScale still gets the detailed look.
    if (CanvasPens::deviceScale(painter) < kDetailScale)
        paintSimple(painter);
    else
        paintDetailed(painter, face);
}

void NodeCard::paintDetailed(QPainter &painter, FaceImage face) const
{
    const NodeCardLayout &cardLayout = layout();
    const QRectF outer = footprint();
    const QRectF box = cardBox();
    const Decoration look = decoration(m_selected, m_node.completed(), m_node.color());

    painter.save();
    CanvasPens::prepare(painter);
    // Blur and shadow come before the fill, since Darken and Multiply mix the fill with whatever
    // is on the canvas at that moment.
    if (m_blurEffect)
        BackdropBlur::paint(painter, outer, NodeCardLayout::kClipRadius, kBlurSigma);
    if (look.shadow.isValid())
        CardShadow::paint(painter, box, NodeCardLayout::kCornerRadius, look.shadow,
                          kShadowBlurRadius, NodeCardLayout::kMargin, NodeCardLayout::kClipRadius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.setCompositionMode(look.blend);
    painter.drawRoundedRect(box, NodeCardLayout::kCornerRadius, NodeCardLayout::kCornerRadius);
    // The border and text must not mix with the backdrop, so the normal mode is set again before
    // the face.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    if (face != FaceImage::none) {
        paintFace(painter, cardLayout, box, look.border, face == FaceImage::stretch);
    } else {
        m_face.reset();
        paintFaceDirectly(painter, cardLayout, box, look.border);
    }
    painter.restore();
}

void NodeCard::paintFaceDirectly(QPainter &painter, const NodeCardLayout &cardLayout,
                                 const QRectF &box, const QColor &border)
{
    // A pen is centred on its path, so the path moves in by half the border width and the radius
    // shrinks by as much; the outer edge then follows the box and its corner radius.
    const qreal half = NodeCardLayout::kBorderWidth / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(CanvasPens::pen(border, NodeCardLayout::kBorderWidth));
    painter.drawRoundedRect(box.adjusted(half, half, -half, -half),
                            NodeCardLayout::kCornerRadius - half,
                            NodeCardLayout::kCornerRadius - half);
    // Content coordinates start at the box's corner. The shift is not undone here, so the caller
    // has to restore or end the painter.
    painter.translate(box.topLeft());
    cardLayout.paintContent(painter);
}

void NodeCard::paintFace(QPainter &painter, const NodeCardLayout &cardLayout, const QRectF &box,
                         const QColor &border, bool stretch) const
{
    // The border and the content over the fill are kept as an image of the card at the
    // device's scale and sub-pixel offset: a pan or another card's drag only copies it. Source
    // over is associative, so the image laid over the fill gives the same pixels.
    const QTransform toDevice = painter.deviceTransform();
    const QRectF deviceBox = toDevice.mapRect(box);
    // One spare pixel is left before the box, so the offset lies from 1 up to but below 2: a box
    // starting at 100.3 gives origin 99 and offset 1.3.
    const QPoint origin(int(std::floor(deviceBox.left())) - 1,
                        int(std::floor(deviceBox.top())) - 1);
    const QPointF offset = deviceBox.topLeft() - QPointF(origin);
    // The border colour needs no place in the key: it follows from the selection and the node, and
    // a changed node drops the face. The scale is taken from m11 alone, so the transform is
    // expected to scale both axes alike.
    const Face key{&cardLayout, m_selected, toDevice.m11(), offset};
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (stretch && m_face && m_face->key.layout == key.layout &&
        m_face->key.selected == key.selected && m_face->key.scale != key.scale) {
        // The image's top-left lay `offset` device pixels before the box at its own scale.
        const qreal factor = key.scale / m_face->key.scale;
        // With a face made at scale 1, an offset of 1.3 and a new scale of 1.5, the image starts
        // 1.95 pixels before the box. The kept face and its key stay untouched, so each zoom step
        // stretches the same source and not an already stretched one.
        const QRectF target(deviceBox.topLeft() - m_face->key.offset * factor,
                            QSizeF(m_face->image.size()) * factor);
        painter.save();
        painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_face->image);
        painter.restore();
        return;
    }
    if (!m_face || !(m_face->key == key)) {
        // The 3 extra pixels cover the offset and a spare pixel at the far edge: a box 200.4 wide
        // at offset 1.3 ends at 201.7 in an image 204 wide.
        const QSize size(int(std::ceil(deviceBox.width())) + 3,
                         int(std::ceil(deviceBox.height())) + 3);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter facePainter(&image);
        CanvasPens::prepare(facePainter);
        // Same scale as the target, with the shift reduced by the origin, so the box lands at
        // `offset` inside the image.
        facePainter.setTransform(QTransform(toDevice.m11(), toDevice.m12(), toDevice.m21(),
                                            toDevice.m22(), toDevice.dx() - origin.x(),
                                            toDevice.dy() - origin.y()));
        paintFaceDirectly(facePainter, cardLayout, box, border);
        // The painter has to let go of the image before it is moved into the cache.
        facePainter.end();
        m_face = CachedFace{key, std::move(image)};
    }
    painter.save();
    // Device pixels, whatever the device's pixel ratio.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(origin, m_face->image);
    painter.restore();
}

void NodeCard::paintSimple(QPainter &painter) const
{
    // Measuring is the costly part of a card; the simple look does without it.
    const QRectF box = boxOfHeight(m_layout ? m_layout->cardHeight() : kNominalCardHeight);
    const Decoration look = decoration(m_selected, m_node.completed(), m_node.color());
    painter.save();
    CanvasPens::prepare(painter);
    painter.setBrush(look.fill);
    painter.setCompositionMode(look.blend);
    painter.setPen(Qt::NoPen);
    painter.drawRect(box);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(Qt::NoBrush);
    const qreal half = NodeCardLayout::kBorderWidth / 2;
    painter.setPen(CanvasPens::pen(look.border, NodeCardLayout::kBorderWidth));
    painter.drawRect(box.adjusted(half, half, -half, -half));
    painter.restore();
}

std::optional<qreal> NodeCard::measuredHeight() const
{
    if (!m_layout)
        return std::nullopt;
    return m_layout->cardHeight();
}

void NodeCard::paintTiny(OverviewRasterizer &rasterizer, const NodeModel &node, QPointF position,
                         bool selected)
{
    const QRectF box(position + QPointF(NodeCardLayout::kMargin, NodeCardLayout::kMargin),
                     QSizeF(NodeCardLayout::kCardWidth, kNominalCardHeight));
    const Decoration look = decoration(selected, node.completed(), node.color());
    rasterizer.box(box, look.fill.rgba(), look.blend, look.border.rgba(),
                   NodeCardLayout::kBorderWidth);
}

int NodeCard::dependencyChipAt(QPointF canvasPoint) const
{
    // Without dependencies there are no chips, so the answer needs no measuring.
    if (m_node.dependencies().isEmpty())
        return -1;
    // Chip rectangles are relative to the card box, not to the card's position, which lies kMargin
    // further up and left.
    return layout().dependencyChipAt(canvasPoint - cardBox().topLeft());
}

void NodeCard::handleTap() const
{
    if (m_callbacks && m_callbacks->tap)
        m_callbacks->tap(m_node);
}

bool NodeCard::handleDoubleClick(QPointF canvasPoint)
{
    const int index = dependencyChipAt(canvasPoint);
    if (index < 0)
        return false;
    const auto &chip = layout().dependencyChips().at(index);
    if (chip.found && m_callbacks && m_callbacks->locate)
        m_callbacks->locate(chip.id);
    // A chip whose dependency was not found still counts as hit, though nothing is located.
    return true;
}

} // namespace nodara
