#include "model/project_file.h"

#include "support/json_test_support.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

using namespace nodara;

namespace {

ProjectModel sampleProject(int nodeCount)
{
    ProjectModel project = ProjectModel::create(QStringLiteral("Sample"));
    for (int i = 0; i < nodeCount; ++i) {
        NodeModel node = NodeModel::empty();
        node.setId(QString::number(i));
        node.setTitle(QStringLiteral("Node %1 — ünïcode").arg(i));
        node.setBody(QString(200, QLatin1Char('b')));
        node.setPosition(QPointF(i * 10.5, i));
        project.nodes.append(node);
    }
    return project;
}

QString errorOf(const ProjectFile::ReadResult &result)
{
    const QString *error = std::get_if<QString>(&result);
    return error ? *error : QStringLiteral("<read succeeded>");
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(ProjectFileRead, ReportsWhyTextIsNoProject)
{
    const std::pair<QByteArray, const char *> cases[] = {
        {QByteArray(""), "not JSON: the text is empty (at byte 0)"},
        {QByteArray("{\"id\": \"a\xff\"}"), "not valid UTF-8 (at byte 9)"},
        {QByteArray("{\"id\": \"\xe2\x82\"}"), "not valid UTF-8 (at byte 8)"},
        {QByteArray("{\"id\": \"a\",,}"), "not JSON: unterminated object (at byte 12)"},
        {QByteArray("[1,2]"), "not a JSON object (the text holds an array)"},
        {QByteArray("\"text\""), "not a JSON object (the text holds a string)"},
        {QByteArray("{\"id\":\"p\",\"name\":\"n\"}"), "\"createdAt\" is missing"},
    };
    for (const auto &[bytes, message] : cases)
        EXPECT_EQ(errorOf(ProjectFile::parse(bytes)), QString::fromUtf8(message)) << bytes.data();
}

TEST(ProjectFileRead, AcceptsAByteOrderMarkAndSpacing)
{
    const QByteArray text =
        "\xEF\xBB\xBF { \"id\" : \"p\" ,\n \"name\" : \"n\", \"createdAt\" : \"2025-01-01\" }\n";
    const auto result = ProjectFile::parse(text);
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(result)) << errorOf(result).toStdString();
    EXPECT_EQ(std::get<ProjectModel>(result).name, QStringLiteral("n"));
}

TEST(ProjectFileRead, ReportsMissingFilesAndFolders)
{
    QTemporaryDir dir;
    EXPECT_EQ(errorOf(ProjectFile::read(dir.filePath(QStringLiteral("none.nodx")))),
              QStringLiteral("file not found"));
    EXPECT_EQ(errorOf(ProjectFile::read(dir.path())), QStringLiteral("is a folder, not a file"));
}

TEST(ProjectFileWrite, WritesCompactBytesThatReadBackEqual)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.nodx"));
    ProjectModel project = sampleProject(3);
    project.filePath = path;
    ASSERT_EQ(ProjectFile::write(path, project), std::nullopt);

    const QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes.toStdString(), ProjectFile::serialize(project));
    EXPECT_TRUE(bytes.startsWith("{\"id\":"));
    EXPECT_TRUE(bytes.endsWith("\"commentBoxes\":[]}"));
    const auto back = ProjectFile::read(path);
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(back)) << errorOf(back).toStdString();
    EXPECT_EQ(std::get<ProjectModel>(back), project);
    EXPECT_EQ(ProjectFile::serialize(std::get<ProjectModel>(back)), bytes.toStdString());
}

TEST(ProjectFileWrite, AFailedWriteLeavesTheOldFileWholeAndReportsTheError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.nodx"));
    ASSERT_EQ(ProjectFile::write(path, sampleProject(1)), std::nullopt);
    const QByteArray old = readAll(path);

    // A file size limit makes the disk "full" part-way through the new content.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = rlim_t(old.size() + 100);
    setrlimit(RLIMIT_FSIZE, &small);
    const std::optional<QString> error = ProjectFile::write(path, sampleProject(50));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("map.nodx")});
}

TEST(ProjectFileWrite, AnUnwritablePlaceIsAnError)
{
    QTemporaryDir dir;
    const std::optional<QString> error = ProjectFile::write(
        dir.filePath(QStringLiteral("missing/folder/map.nodx")), sampleProject(1));
    EXPECT_TRUE(error.has_value());
    // Writing over a folder must fail too, and leave the folder alone.
    const QString folder = dir.filePath(QStringLiteral("folder.nodx"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_TRUE(ProjectFile::write(folder, sampleProject(1)).has_value());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace
