#pragma once

#include "model/project_model.h"

#include <string_view>

namespace nodara::test {

// A small map with every kind of field: unicode and Markdown markup in titles, an empty goal,
// links, dates, a colour with alpha, a cycle (Test <-> Review), a dependency on a missing id, a
// control character that XML does not allow, and a comment box.
inline ProjectModel exportFixture()
{
    ProjectModel project = ProjectModel::create(QStringLiteral("Roadmap <Q1> & ünïcødé"));
    auto node = [](const char *id, const QString &title, QPointF position) {
        NodeModel n;
        n.setId(QString::fromLatin1(id));
        n.setTitle(title);
        n.setPosition(position);
        n.setColor(0xFF607D8B);
        return n;
    };
    NodeModel plan = node("plan", QStringLiteral("Plan *launch* [v2] #1 — 計画"), {100.4, 200.6});
    plan.setBody(QStringLiteral("First line\n\nSecond paragraph with \\ and <b>"));
    plan.setGoal(QStringLiteral("Ship it, well"));
    plan.setStartDate(DateTime::parse(std::string_view("2025-03-04")));
    plan.setEndDate(DateTime::parse(std::string_view("2025-03-10T12:30:00Z")));
    plan.setTags({QStringLiteral("launch"), QStringLiteral("q1, urgent"), QStringLiteral("a\\b")});
    plan.setLinks(
        {QStringLiteral("https://example.com/a b?x=(1)"), QStringLiteral("file:///tmp/notes.md")});
    plan.setColor(0x80FF5722);

    NodeModel build = node("build", QStringLiteral("Build"), {400, 200});
    build.setGoal(QString());
    build.setDependencies({QStringLiteral("plan")});
    build.setColor(0xFF2196F3);
    build.setCompleted(true);

    NodeModel test = node("test", QStringLiteral("Test"), {700.25, 300.5});
    test.setDependencies({QStringLiteral("build"), QStringLiteral("review")});
    test.setBody(QStringLiteral("Goal: not a field, only body text"));

    NodeModel review = node("review", QStringLiteral("Review"), {1000, 300});
    review.setDependencies({QStringLiteral("test")});
    review.setStartDate(DateTime::parse(std::string_view("2025-04-01")));

    NodeModel solo = node("solo", QString::fromUtf16(u"Solo\x0001 note"), {100, 600});
    solo.setDependencies({QStringLiteral("ghost")});

    project.nodes = {plan, build, test, review, solo};

    CommentBoxModel box;
    box.id = QStringLiteral("1700000000000");
    box.text = QStringLiteral("Phase one — ünï\nsecond line");
    box.position = QPointF(50.5, 550.25);
    box.size = QSizeF(320.4, 140);
    project.commentBoxes = {box};
    return project;
}

} // namespace nodara::test
