/*
 * Keeps the project list in memory and mirrors it to the key-value store as one text. The
 * constructor loads the list. Edits change a copy and pass it to replaceState, which swaps it in,
 * signals observers and then stores the whole list.
 */
#include "project_store.h"

#include "key_value_store.h"
#include "store_keys.h"
#include "stored_list.h"

namespace nodara {

ProjectStore::ProjectStore(KeyValueStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    QList<ProjectModel> projects;
    if (!StoredList::read(m_store, keys::projects, projects)) {
        // The library starts empty, without a message; the stored value is kept aside.
        projects.clear();
        m_keepUnreadable = true;
    }
    m_state = ProjectState{std::move(projects)};
}

void ProjectStore::replaceState(QList<ProjectModel> projects)
{
    m_state = ProjectState{std::move(projects)};
    emit stateChanged();
    // Must run before setText, which replaces the unreadable value this sets aside.
    StoredList::keepUnreadable(m_store, keys::projects, m_keepUnreadable);
    // Serialises m_state because `projects` has been moved from; if a slot changed the library
    // during the signal, this writes that newer list.
    m_store.setText(keys::projects, StoredList::text(m_state.projects));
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
    // The iterator belongs to m_state's list, so it is turned into an index for the copy: a match
    // on the third project gives 2.
    projects[found - current.cbegin()] = project;
    replaceState(std::move(projects));
}

void ProjectStore::putProject(const ProjectModel &project)
{
    const auto &current = m_state.projects;
    if (std::any_of(current.cbegin(), current.cend(),
                    [&](const ProjectModel &p) { return p.id == project.id; }))
        updateProject(project);
    else
        addProject(project);
}

void ProjectStore::deleteProject(const QString &id)
{
    QList<ProjectModel> projects = m_state.projects;
    projects.removeIf([&](const ProjectModel &p) { return p.id == id; });
    replaceState(std::move(projects));
}

} // namespace nodara
