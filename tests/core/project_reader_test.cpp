#include "model/project_file.h"
#include "model/project_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace nodara;

namespace {

QString verdict(const ProjectReader::Result &result)
{
    if (const QString *error = std::get_if<QString>(&result))
        return *error;
    const ProjectModel &project = std::get<ProjectModel>(result);
    return QStringLiteral("ok: %1 nodes, name %2").arg(project.nodes.size()).arg(project.name);
}

// Reads the text through the smallest window, handed over `step` bytes at a time, so that every
// value, escape, character and the byte-order mark are cut somewhere.
ProjectReader::Result readInPieces(const QByteArray &text, qint64 step)
{
    qint64 position = 0;
    JsonSource source(
        [&](char *buffer, qint64 size, QString *) -> qint64 {
            const qint64 count = std::min({size, step, qint64(text.size()) - position});
            std::memcpy(buffer, text.constData() + position, size_t(count));
            position += count;
            return count;
        },
        64);
    return ProjectReader::read(source);
}

TEST(ProjectReader, ReadsInPiecesAsTheWholeText)
{
    const QByteArray node =
        R"({"id":"n","title":"caf\u00e9 \ud83c\udf31","body":"é🌱\"\\x","position":{"dx":1.5,"dy":-2e3},"color":4294967295})";
    QByteArray nodes;
    for (int i = 0; i < 20; ++i)
        nodes += (i ? "," : "") + node;
    const QByteArray head = R"({"id":"p","name":"ünï","createdAt":"2025-01-01","nodes":[)";
    const std::pair<QByteArray, const char *> cases[] = {
        {"\xEF\xBB\xBF" + head + nodes + "]}", "ok: 20 nodes, name ünï"},
        {head + nodes + "],\"tags\":[\"" + QByteArray(300, 'x') + "\",2]}", "ok: 20 nodes"},
        // A record error, then a syntax error, then bad UTF-8: the last one wins.
        {head + "1," + nodes + "],\"x\":[1,],\"y\":\"é\xC3\"}", "not valid UTF-8 (at byte"},
        // A syntax error, then bad UTF-8 cut by the window's edge.
        {head + nodes + "],,\"x\":\"" + QByteArray(200, 'a') + "\xF0\x9F\x8C\"}",
         "not valid UTF-8 (at byte"},
        {head + nodes + "],\"x\":\"\xF0\x9F\x8C", "not valid UTF-8 (at byte"},
        {head + nodes + "]}  \t\n", "ok: 20 nodes"},
        {head + nodes + "]} x", "not JSON: garbage at the end of the document (at byte"},
        {QByteArray(3000, '['), "not JSON: too deeply nested document (at byte 1025)"},
    };
    for (const auto &[text, expected] : cases) {
        const QString whole = verdict(ProjectFile::parse(text));
        EXPECT_TRUE(whole.startsWith(QString::fromUtf8(expected))) << whole.toStdString();
        for (const qint64 step : {1, 3, 7, 64, 1000}) {
            EXPECT_EQ(verdict(readInPieces(text, step)), whole)
                << "step " << step << ": " << text.left(60).toStdString();
        }
    }
}

} // namespace
