#include "project_store.h"

#include "key_value_store.h"
#include "model/json_parser.h"
#include "model/json_writer.h"
#include "store_keys.h"

#include <string>

namespace nodara {

namespace {

// Reads the stored list text as a JSON array of projects; throws on the first broken rule.
QList<ProjectModel> readProjects(const QString &text)
{
    const simdjson::dom::element root = KeyValueStore::parseText(text);
    simdjson::dom::array array;
    if (root.get_array().get(array) != simdjson::SUCCESS)
        throw ReadError(QStringLiteral("not an array"));
    QList<ProjectModel> projects;
    projects.reserve(qsizetype(array.size()));
    for (const simdjson::dom::element element : array) {
        // The record readers expect an object.
        if (!element.is_object())
            throw ReadError(QStringLiteral("not an object"));
        projects.append(ProjectModel::fromJson(element));
    }
    return projects;
}

} // namespace

ProjectStore::ProjectStore(KeyValueStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    loadFromStorage();
}

void ProjectStore::loadFromStorage()
{
    QList<ProjectModel> projects;
    if (m_store.contains(keys::projects)) {
        try {
            const std::optional<QString> text = m_store.text(keys::projects);
            if (!text)
                throw ReadError(QStringLiteral("not text"));
            projects = readProjects(*text);
        } catch (const std::exception &) {
            // The library starts empty, without a message; the stored value is kept aside.
            projects.clear();
            m_keepUnreadable = true;
        }
        JsonParser::shared().trim();
    }
    m_state = ProjectState{std::move(projects)};
}

void ProjectStore::saveToStorage()
{
    if (m_keepUnreadable) {
        m_store.setAside(keys::projects);
        m_keepUnreadable = false;
    }
    std::string json;
    JsonWriter writer(json);
    writer.beginArray();
    for (const ProjectModel &project : m_state.projects)
        project.toJson(writer);
    writer.endArray();
    m_store.setText(keys::projects, QString::fromUtf8(json.data(), qsizetype(json.size())));
}

void ProjectStore::replaceState(QList<ProjectModel> projects)
{
    m_state = ProjectState{std::move(projects)};
    emit stateChanged();
    saveToStorage();
}

void ProjectStore::addProject(const ProjectModel &project)
{
    QList<ProjectModel> projects = m_state.projects;
    projects.append(project);
    replaceState(std::move(projects));
}

void ProjectStore::updateProject(const ProjectModel &project)
{
    const auto &current = m_state.projects;
    const auto found = std::find_if(current.cbegin(), current.cend(),
                                    [&](const ProjectModel &p) { return p.id == project.id; });
    if (found == current.cend())
        return;
    QList<ProjectModel> projects = current;
    projects[found - current.cbegin()] = project;
    replaceState(std::move(projects));
}

void ProjectStore::deleteProject(const QString &id)
{
    QList<ProjectModel> projects = m_state.projects;
    projects.removeIf([&](const ProjectModel &p) { return p.id == id; });
    replaceState(std::move(projects));
}

} // namespace nodara
