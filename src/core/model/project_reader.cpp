#include "project_reader.h"

#include "json_parser.h"
#include "json_scanner.h"
#include "string_pool.h"

#include <new>
#include <optional>
#include <string>

namespace nodara {

namespace {

const char *typeNameOfValueStartingWith(char first)
{
    switch (first) {
    case '[': return "an array";
    case '{': return "an object";
    case '"': return "a string";
    case 't':
    case 'f': return "a boolean";
    case 'n': return "null";
    default: return "a number";
    }
}

// A key as written, escapes resolved (a file may spell "nodes" as "\u006eodes").
std::string decodedKey(QByteArrayView written)
{
    if (!written.contains('\\'))
        return std::string(written.data(), size_t(written.size()));
    const std::string quoted = '"' + std::string(written.data(), size_t(written.size())) + '"';
    std::string_view decoded;
    if (JsonParser::shared().parse(QByteArrayView(quoted.data(), qsizetype(quoted.size())))
            .get_string()
            .get(decoded)) {
        return {};
    }
    return std::string(decoded);
}

// The elements of the array at the scanner's position, each parsed alone and read by `read`;
// after the first bad one the rest are only checked as JSON.
template <typename Record, typename Read>
ProjectModel::ListRead<Record> readList(JsonScanner &scanner, Read read)
{
    JsonParser &parser = JsonParser::shared();
    QList<Record> records;
    std::optional<ReadError> failed;
    scanner.openContainer();
    for (bool first = true; !failed && scanner.nextElement(first); first = false) {
        const qint64 start = scanner.offset();
        const JsonScanner::Keep keep(scanner);
        scanner.skipValue();
        // The document fails as JSON anyway; simdjson would refuse this element.
        if (scanner.hasFault())
            continue;
        const simdjson::dom::element item =
            parser.parsePadded(scanner.textFrom(start), scanner.roomFrom(start));
        try {
            records.append(read(item, records.size()));
            parser.trim();
        } catch (const ReadError &error) {
            failed = error;
        }
    }
    if (failed) {
        // The rest is only checked, and no longer kept in the window.
        records = {};
        while (scanner.nextElement(false))
            scanner.skipValue();
        return *failed;
    }
    return records;
}

ProjectModel readDocument(JsonScanner &scanner)
{
    const char first = scanner.beginDocument();
    if (first != '{') {
        scanner.skipDocument();
        throw ReadError(QStringLiteral("not a JSON object (the text holds %1)")
                            .arg(QLatin1String(typeNameOfValueStartingWith(first))));
    }

    // Every top-level field but the lists goes into a small object, read at the end as a
    // whole; lists get "[]" there, objects and arrays of other fields an empty one of their kind
    // (only their type matters). Duplicate keys stay in order: the last one wins, as in a parse.
    const StringPool pool;
    ProjectModel::ListsReadApart lists;
    std::string fields = "{";
    scanner.openContainer();
    for (bool firstMember = true; scanner.nextMember(firstMember); firstMember = false) {
        const QByteArrayView written = scanner.key();
        if (!firstMember)
            fields += ',';
        fields += '"';
        fields.append(written.data(), size_t(written.size()));
        fields += "\":";
        const std::string key = scanner.hasFault() ? std::string() : decodedKey(written);
        const char c = scanner.peek();
        const bool isArray = c == '[';
        if (key == "nodes")
            lists.nodes.reset();
        else if (key == "commentBoxes")
            lists.commentBoxes.reset();
        else if (key == "tags")
            lists.tags.reset();

        if (isArray && key == "nodes") {
            lists.nodes = readList<NodeModel>(scanner, &ProjectModel::nodeFromJson);
        } else if (isArray && key == "commentBoxes") {
            lists.commentBoxes =
                readList<CommentBoxModel>(scanner, &ProjectModel::commentBoxFromJson);
        } else if (isArray && key == "tags") {
            lists.tags = readList<QString>(scanner, [](const simdjson::dom::element &item,
                                                       qsizetype) {
                return ProjectModel::tagFromJson(item);
            });
        } else if (isArray || c == '{') {
            scanner.skipValue();
            fields += isArray ? "[]" : "{}";
            continue;
        } else {
            const qint64 start = scanner.offset();
            const JsonScanner::Keep keep(scanner);
            scanner.skipValue();
            const QByteArrayView text = scanner.textFrom(start);
            fields.append(text.data(), size_t(text.size()));
            continue;
        }
        fields += "[]";
    }
    scanner.endDocument();
    fields += '}';

    JsonParser &parser = JsonParser::shared();
    fields.reserve(fields.size() + simdjson::SIMDJSON_PADDING);
    const simdjson::dom::element root = parser.parsePadded(
        QByteArrayView(fields.data(), qsizetype(fields.size())), qsizetype(fields.capacity()));
    return ProjectModel::fromJson(root, std::move(lists));
}

} // namespace

ProjectReader::Result ProjectReader::read(JsonSource &source)
{
    try {
        try {
            JsonScanner scanner(source);
            ProjectModel project = readDocument(scanner);
            JsonParser::shared().trim();
            return project;
        } catch (const JsonScanner::SyntaxError &error) {
            // Bytes that are not UTF-8 anywhere in the text count before a syntax error.
            while (source.fill(source.offsetOf(source.end()))) {
            }
            JsonParser::shared().trim();
            return error.message();
        }
    } catch (const ReadError &error) {
        JsonParser::shared().trim();
        return error.message();
    } catch (const std::bad_alloc &) {
        JsonParser::shared().trim();
        return QString::fromLatin1(JsonParser::kOutOfMemory);
    }
}

} // namespace nodara
