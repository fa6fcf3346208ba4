#pragma once

#include "comment_box_model.h"
#include "date_time.h"
#include "node_model.h"
#include "read_error.h"

#include <QtCore/QDebug>
#include <QtCore/QList>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <optional>
#include <variant>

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

    // Reading a file too large to hold as one parsed document: the elements of the arrays
    // "nodes", "commentBoxes" and "tags" are parsed and read one at a time, apart from the rest.
    // A list read apart: its records, or the error of its first bad element.
    template <typename Record>
    using ListRead = std::variant<QList<Record>, ReadError>;
    struct ListsReadApart {
        std::optional<ListRead<NodeModel>> nodes;
        std::optional<ListRead<CommentBoxModel>> commentBoxes;
        std::optional<ListRead<QString>> tags;
    };
    // fromJson where each list given replaces the object's field of that name; its error is
    // thrown where fromJson would meet it, after the errors of the fields read before it.
    static ProjectModel fromJson(const simdjson::dom::element &object, ListsReadApart lists);
    // The element at `index` of "nodes" / "commentBoxes"; errors name it ("nodes[2]: ...").
    static NodeModel nodeFromJson(const simdjson::dom::element &item, qsizetype index);
    static CommentBoxModel commentBoxFromJson(const simdjson::dom::element &item, qsizetype index);
    // An element of "tags": a string as it is, anything else as its JSON text.
    static QString tagFromJson(const simdjson::dom::element &item);
    void toJson(JsonWriter &writer) const;

    friend bool operator==(const ProjectModel &, const ProjectModel &) = default;
};

size_t qHash(const ProjectModel &project, size_t seed = 0);
QDebug operator<<(QDebug debug, const ProjectModel &project);

} // namespace nodara
