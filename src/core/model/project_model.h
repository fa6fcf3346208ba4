#pragma once

#include "comment_box_model.h"
#include "date_time.h"
#include "node_model.h"

#include <QtCore/QDebug>
#include <QtCore/QList>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <optional>

namespace nodara {

class JsonWriter;

inline constexpr double kDefaultCanvasSize = 5000;
// A new project's canvas, as a size.
constexpr QSizeF defaultCanvasSize()
{
    return {kDefaultCanvasSize, kDefaultCanvasSize};
}

// One project (mind map) of the library, as last saved.
struct ProjectModel {
    QString id;
    QString name;
    DateTime createdAt;
    QList<NodeModel> nodes;
    std::optional<QString> filePath;
    QString status = QStringLiteral("Active");
    DateTime lastModified;
    QList<QString> tags;
    double canvasWidth = kDefaultCanvasSize;
    double canvasHeight = kDefaultCanvasSize;
    QList<CommentBoxModel> commentBoxes;

    // A new, empty "Active" project with a fresh UUID v4 id, created and modified now.
    static ProjectModel create(const QString &name);

    // Throws ReadError naming the broken key; a node's or comment box's error names its index.
    static ProjectModel fromJson(const simdjson::dom::element &object);
    void toJson(JsonWriter &writer) const;

    friend bool operator==(const ProjectModel &, const ProjectModel &) = default;
};

size_t qHash(const ProjectModel &project, size_t seed = 0);
QDebug operator<<(QDebug debug, const ProjectModel &project);

} // namespace nodara
