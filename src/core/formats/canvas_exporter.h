#pragma once

#include "model/project_model.h"

#include <QtCore/QSizeF>

#include <functional>
#include <string>

namespace nodara {

// A project as a JSON Canvas 1.0 document: each node a text node (NodeTextFields::cardText) at
// its position rounded to whole units with the size its card is drawn at, its colour as
// "#RRGGBB"; each dependency an edge from the prerequisite to the dependent, arrow at the
// dependent; each comment box a group of its size labelled with its text. Ids are kept, but for
// a box whose id is already a node's.
class CanvasExporter {
public:
    // The size a node's card is drawn at; the card's layout belongs to whoever draws it.
    using CardSize = std::function<QSizeF(const NodeModel &)>;

    static std::string toCanvas(const ProjectModel &project, const CardSize &cardSize);

    // "#RRGGBB" of an ARGB colour; the alpha is dropped.
    static QString colorText(quint32 argb);
};

} // namespace nodara
