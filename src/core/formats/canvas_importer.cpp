/*
 * Turns JSON Canvas text into a ProjectModel in three passes: nodes and groups, then edges, then
 * the bounds that decide the shift and the canvas size. Edges come after nodes because they are
 * resolved through the id index that the node pass fills. Input that can be left out is counted in
 * the result's skipped total, while malformed input throws a ReadError that import() catches and
 * returns as a message. Loading from disk ends in the same import(), with the project named after
 * the file.
 */
#include "canvas_importer.h"

#include "canvas_colors.h"
#include "node_text_fields.h"

#include "model/json_fields.h"
#include "model/json_parser.h"
#include "model/regular_file.h"
#include "rules/canvas_geometry.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace nodara {

namespace {

using Element = simdjson::dom::element;

// The enumerators are indexes into kNodeKeys, so both must keep the same order. The keys from Id
// to Height must also stay first, because usedBy() accepts them for every type with one
// comparison.
enum NodeKey : size_t {
    Id,
    Type,
    X,
    Y,
    Width,
    Height,
    Color,
    Text,
    File,
    Subpath,
    Url,
    Label,
    Background,
    BackgroundStyle,
    NodeKeyCount
};
// A name left out here would still compile: the last entry would be an empty string and the names
// after the gap would answer for the wrong keys.
constexpr std::array<std::string_view, NodeKeyCount> kNodeKeys = {
    "id",   "type", "x",       "y",   "width", "height",     "color",
    "text", "file", "subpath", "url", "label", "background", "backgroundStyle"};

// Indexes into kEdgeKeys, in the same order. These enumerators share a scope with those of
// NodeKey, hence the longer EdgeId, EdgeColor and EdgeLabel.
enum EdgeKey : size_t {
    EdgeId,
    FromNode,
    FromSide,
    FromEnd,
    ToNode,
    ToSide,
    ToEnd,
    EdgeColor,
    EdgeLabel,
    EdgeKeyCount
};
constexpr std::array<std::string_view, EdgeKeyCount> kEdgeKeys = {
    "id", "fromNode", "fromSide", "fromEnd", "toNode", "toSide", "toEnd", "color", "label"};

// The keys each node type uses; any other key of the node is skipped and counted.
bool usedBy(std::string_view type, size_t key)
{
    if (key <= Height)
        return true;
    if (type == "text")
        return key == Color || key == Text;
    if (type == "file")
        return key == Color || key == File || key == Subpath;
    if (type == "link")
        return key == Color || key == Url;
    // A group's background picture has no place in a comment box.
    return key == Color || key == Label;
}

// Counts the object's fields that the import drops: those whose name is not in `keys`, and those
// that are but which `used` rejects for this object. A name's place in `keys` is the enum value
// passed to `used`.
template <size_t N>
int unusedKeys(const Element &object, const std::array<std::string_view, N> &keys,
               const std::function<bool(size_t)> &used)
{
    int count = 0;
    simdjson::dom::object fields;
    // simdjson's get() returns an error code, so true means failure here and in the similar tests
    // below.
    if (object.get_object().get(fields))
        return 0;
    for (const simdjson::dom::key_value_pair field : fields) {
        const auto found = std::find(keys.begin(), keys.end(), field.key);
        if (found == keys.end() || !used(size_t(found - keys.begin())))
            ++count;
    }
    return count;
}

// Gives the default colour when there is none, and nullopt when there is one that cannot be read,
// so that the caller can count it as skipped.
std::optional<quint32> readColor(const JsonFields &fields)
{
    const std::optional<QString> text = fields.optionalString(Color);
    if (!text)
        return kDefaultNodeColor;
    // The presets are numbered from 1 and the table from 0: "3" picks kCanvasPresetColors[2].
    if (text->size() == 1 && (*text)[0] >= u'1' && (*text)[0] <= u'6')
        return kCanvasPresetColors[size_t((*text)[0].unicode() - u'1')];
    if (text->size() == 7 && text->startsWith(u'#')) {
        bool ok = false;
        const uint rgb = text->mid(1).toUInt(&ok, 16);
        // The file gives no alpha, so the colour is made opaque: "#ff8000" becomes 0xFFFF8000.
        if (ok)
            return 0xFF000000u | rgb;
    }
    return std::nullopt;
}

// A missing key and a null both count as absent and set `present` to false; the returned element
// may be read only when `present` is true. A value of another kind fails the import.
Element requireArray(const Element &root, std::string_view key, bool &present)
{
    Element value;
    present = !root[key].get(value) && !value.is_null();
    if (present && !value.is_array())
        throw ReadError(JsonFields::quoted(key) + QLatin1String(" must be an array"));
    return value;
}

} // namespace

CanvasImporter::ImportResult CanvasImporter::import(QByteArrayView json, const QString &projectName)
{
    Result result;
    ProjectModel &project = result.project;
    try {
        // simdjson's elements are views into the parser's buffers and last only until its next
        // parse, so what the project keeps is copied into Qt types.
        const Element root = JsonParser::shared().parse(json);
        if (!root.is_object())
            return QStringLiteral("not a JSON Canvas file: the text is not a JSON object");
        bool hasNodes = false, hasEdges = false;
        const Element nodes = requireArray(root, "nodes", hasNodes);
        const Element edges = requireArray(root, "edges", hasEdges);
        simdjson::dom::object rootFields;
        if (root.get_object().get(rootFields))
            return QStringLiteral("not a JSON Canvas file: the text is not a JSON object");
        // Each foreign key at the top level counts once, whatever it holds.
        for (const simdjson::dom::key_value_pair field : rootFields) {
            if (field.key != "nodes" && field.key != "edges")
                ++result.skipped;
        }
        // So far `skipped` counts only foreign top-level keys. An empty object therefore imports
        // as an empty project, while an object with nothing but foreign keys is refused.
        if (!hasNodes && !hasEdges && result.skipped > 0)
            return QStringLiteral("not a JSON Canvas file: it has no \"nodes\" and no \"edges\"");

        project = ProjectModel::create(projectName);
        // Maps a node's id to its index in project.nodes, both to find duplicates and to resolve
        // edges. Groups are kept apart in boxIds, so a group may share an id with a node, and an
        // edge that names only a group finds nothing.
        QHash<QString, qsizetype> nodeIndex;
        QSet<QString> boxIds;
        // Runs parallel to project.nodes. The sizes serve only to measure the map, as no size is
        // stored in the node.
        QList<QSizeF> nodeSizes;
        qsizetype position = 0;
        if (hasNodes) {
            simdjson::dom::array items;
            if (nodes.get_array().get(items))
                throw ReadError(QStringLiteral("\"nodes\" must be an array"));
            for (const Element item : items) {
                // The position advances for skipped items too, so an error names the item's place
                // in the file and not in the project.
                const QString where = QStringLiteral("nodes[%1]").arg(position++);
                try {
                    const Element object = JsonFields::requireObject(item, where);
                    const JsonFields fields(object, kNodeKeys);
                    // The type is settled before the id and the coordinates are read, so that a
                    // node of an unknown type is skipped even if it lacks them.
                    if (fields.isAbsent(Type) || !fields.element(Type).is_string())
                        fields.fail(Type, "a string");
                    std::string_view type;
                    if (fields.element(Type).get_string().get(type))
                        fields.fail(Type, "a string");
                    if (type != "text" && type != "file" && type != "link" && type != "group") {
                        ++result.skipped;
                        continue;
                    }
                    const QString id = fields.string(Id);
                    // Read ahead of y because C++ does not fix the order in which constructor
                    // arguments are evaluated; when both are bad, the error is thus about x.
                    const double x = fields.number(X);
                    const QPointF topLeft(x, fields.number(Y));
                    const QSizeF size(fields.optionalNumber(Width).value_or(kNodeWidth),
                                      fields.optionalNumber(Height).value_or(kNodeHeight));
                    // One infinite or NaN value would spread through the bounds into the shift and
                    // the canvas size of the whole map, so it fails the import instead of being
                    // skipped.
                    if (!std::isfinite(topLeft.x()) || !std::isfinite(topLeft.y()) ||
                        !std::isfinite(size.width()) || !std::isfinite(size.height()))
                        throw ReadError(QStringLiteral("a coordinate is not a finite number"));
                    // Counted before the tests for duplicates, so a duplicate adds its unused
                    // fields and then one for itself.
                    result.skipped += unusedKeys(object, kNodeKeys,
                                                 [type](size_t key) { return usedBy(type, key); });
                    if (type == "group") {
                        // The first group with an id wins, as does the first node further down.
                        if (boxIds.contains(id)) {
                            ++result.skipped;
                            continue;
                        }
                        boxIds.insert(id);
                        CommentBoxModel box;
                        box.id = id;
                        box.text = fields.optionalString(Label).value_or(QString());
                        box.position = topLeft;
                        box.size = size;
                        project.commentBoxes.append(box);
                        continue;
                    }
                    if (nodeIndex.contains(id)) {
                        ++result.skipped;
                        continue;
                    }
                    NodeModel node;
                    node.setId(id);
                    node.setPosition(topLeft);
                    const std::optional<quint32> color = readColor(fields);
                    if (!color)
                        ++result.skipped;
                    node.setColor(color.value_or(kDefaultNodeColor));
                    if (type == "text") {
                        NodeTextFields::readCardText(
                            fields.optionalString(Text).value_or(QString()), node);
                    } else {
                        // A missing path or URL is not an error: the node then has an empty title
                        // and an empty link.
                        const QString target =
                            fields.optionalString(type == "file" ? File : Url).value_or(QString());
                        // The title is what follows the last slash: "notes/plan.md" gives
                        // "plan.md". For "notes/" that part is empty, so the whole target becomes
                        // the title.
                        QString title = target.section(u'/', -1, -1);
                        const std::optional<QString> subpath =
                            type == "file" ? fields.optionalString(Subpath) : std::nullopt;
                        node.setTitle(title.isEmpty() ? target : title);
                        // The subpath goes into the link only: "notes/plan.md" with "#intro" links
                        // to "notes/plan.md#intro" under the title "plan.md".
                        node.setLinks({subpath ? target + *subpath : target});
                    }
                    // The size before the append is the index the node is about to get, so this
                    // must come first. Nothing may leave the loop between here and the append, or
                    // the index and the sizes would no longer match project.nodes.
                    nodeIndex.insert(id, project.nodes.size());
                    nodeSizes.append(size);
                    project.nodes.append(node);
                } catch (const ReadError &error) {
                    // Adds the item's place to the error; the catch at the end of the function
                    // makes the message from it.
                    throw error.within(where);
                }
            }
        }

        if (hasEdges) {
            position = 0;
            simdjson::dom::array items;
            if (edges.get_array().get(items))
                throw ReadError(QStringLiteral("\"edges\" must be an array"));
            for (const Element item : items) {
                const QString where = QStringLiteral("edges[%1]").arg(position++);
                try {
                    const Element object = JsonFields::requireObject(item, where);
                    const JsonFields fields(object, kEdgeKeys);
                    const QString from = fields.string(FromNode);
                    const QString to = fields.string(ToNode);
                    // Sides, ends and colour are drawing only; a label has nowhere to go.
                    result.skipped +=
                        unusedKeys(object, kEdgeKeys, [](size_t key) { return key != EdgeLabel; });
                    const auto target = nodeIndex.constFind(to);
                    // An edge is dropped when either end is not an imported node or when the
                    // dependency is already there. The iterator is compared with the end first,
                    // since the last test dereferences it.
                    if (target == nodeIndex.cend() || !nodeIndex.contains(from) ||
                        project.nodes[*target].dependencies().contains(from)) {
                        ++result.skipped;
                        continue;
                    }
                    NodeModel &node = project.nodes[*target];
                    // The arrow points from the prerequisite to the dependent node: an edge from A
                    // to B adds A to B's dependencies.
                    node.setDependencies(node.dependencies() + QList<QString>{from});
                } catch (const ReadError &error) {
                    throw error.within(where);
                }
            }
        }

        // Shift a map reaching into negative coordinates just onto the canvas, then grow the
        // canvas to hold it.
        double left = std::numeric_limits<double>::infinity(), top = left;
        // Right and bottom start at 0 because the canvas begins at the origin.
        double right = 0, bottom = 0;
        auto extend = [&](QPointF at, QSizeF size) {
            left = std::min(left, at.x());
            top = std::min(top, at.y());
            right = std::max(right, at.x() + size.width());
            bottom = std::max(bottom, at.y() + size.height());
        };
        // A node is measured at no less than kNodeWidth by kNodeHeight, even if the file makes it
        // smaller; a larger size from the file reserves that much room.
        for (qsizetype i = 0; i < project.nodes.size(); ++i) {
            extend(project.nodes[i].position(),
                   nodeSizes[i].expandedTo(QSizeF(kNodeWidth, kNodeHeight)));
        }
        for (const CommentBoxModel &box : project.commentBoxes)
            extend(box.position, box.size);
        // Each axis moves only if its least coordinate is negative: with left at 10 and top at -21
        // the shift is (0, 21).
        const QPointF shift(left < 0 ? -left : 0, top < 0 ? -top : 0);
        result.shift = shift;
        if (!shift.isNull()) {
            for (NodeModel &node : project.nodes)
                node.setPosition(node.position() + shift);
            for (CommentBoxModel &box : project.commentBoxes)
                box.position += shift;
        }
        // The bounds were taken before the shift, so it is added here. With left at -100 and right
        // at 5000, the width needed is 5000 + 100 + 40 = 5140, or kDefaultCanvasSize if that is
        // larger.
        const QSizeF canvas(std::max(kDefaultCanvasSize, std::ceil(right + shift.x() + kMargin)),
                            std::max(kDefaultCanvasSize, std::ceil(bottom + shift.y() + kMargin)));
        if (checkCanvasSize(canvas) != CanvasSizeCheck::fine) {
            return QStringLiteral("the map is too large: it needs a canvas of %1 × %2 units, and "
                                  "a canvas side may be at most %3")
                .arg(canvas.width(), 0, 'f', 0)
                .arg(canvas.height(), 0, 'f', 0)
                .arg(kMaxCanvasSide, 0, 'f', 0);
        }
        project.canvasWidth = canvas.width();
        project.canvasHeight = canvas.height();
    } catch (const ReadError &error) {
        return QStringLiteral("not a JSON Canvas file: ") + error.message();
    }
    return result;
}

// A shift of (1, 21) gives "Moved the map 1 unit right and 21 units down to fit the canvas."
QString CanvasImporter::shiftText(QPointF shift)
{
    const auto units = [](double amount, const char *direction) {
        // The 'g' format drops trailing zeros, so a whole number shows no decimals.
        const QString number = QString::number(amount, 'g', 15);
        return number + (amount == 1 ? QStringLiteral(" unit ") : QStringLiteral(" units ")) +
               QLatin1String(direction);
    };
    QStringList moves;
    if (shift.x() > 0)
        moves.append(units(shift.x(), "right"));
    if (shift.y() > 0)
        moves.append(units(shift.y(), "down"));
    if (moves.isEmpty())
        return {};
    return QStringLiteral("Moved the map ") + moves.join(QStringLiteral(" and ")) +
           QStringLiteral(" to fit the canvas.");
}

CanvasImporter::ImportResult CanvasImporter::importFile(const QString &path)
{
    return importEncoded(QFile::encodeName(path));
}

CanvasImporter::ImportResult CanvasImporter::importEncoded(const QByteArray &encodedPath)
{
    std::variant<QByteArray, QString> bytes =
        RegularFile::readAll(encodedPath, QStringLiteral("a JSON Canvas file"));
    // The reason from readAll is returned as it is, without the "not a JSON Canvas file" prefix
    // that import() puts before its read errors.
    if (QString *reason = std::get_if<QString>(&bytes))
        return std::move(*reason);
    // Only the project's name comes from the decoded path; the file was opened by its raw bytes.
    // completeBaseName() cuts just the last suffix, so "plan.v2.canvas" names the project
    // "plan.v2".
    return import(std::get<QByteArray>(bytes),
                  QFileInfo(QFile::decodeName(encodedPath)).completeBaseName());
}

} // namespace nodara
