#pragma once

#include <QtCore/QDebug>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QString>

namespace simdjson::dom {
class element;
}

namespace nodara {

class JsonWriter;

// A free-standing text box on the canvas.
struct CommentBoxModel {
    QString id;
    QString text;
    QPointF position;
    QSizeF size{200, 100};

    // A new, empty box at the given point, identified by the current time in milliseconds.
    static CommentBoxModel empty(QPointF position);

    // Throws ReadError naming the broken key.
    static CommentBoxModel fromJson(const simdjson::dom::element &object);
    void toJson(JsonWriter &writer) const;

    // Exact: QPointF and QSizeF alone would compare fuzzily.
    friend bool operator==(const CommentBoxModel &a, const CommentBoxModel &b);
};

size_t qHash(const CommentBoxModel &box, size_t seed = 0);
QDebug operator<<(QDebug debug, const CommentBoxModel &box);

} // namespace nodara
