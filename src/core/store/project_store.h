#pragma once

#include "model/project_model.h"
#include "model/project_state.h"

#include <QtCore/QObject>
#include <QtCore/QString>

namespace nodara {

class KeyValueStore;

// The library of all projects: holds the current ProjectState, tells observers of every new
// state and writes the whole library under "projects" after each change.
class ProjectStore : public QObject {
    Q_OBJECT

public:
    // Starts with the library stored under "projects", or an empty one when it is absent or
    // cannot be read.
    explicit ProjectStore(KeyValueStore &store, QObject *parent = nullptr);

    const ProjectState &state() const { return m_state; }

    // Appends the project.
    void addProject(const ProjectModel &project);
    // Replaces the first project with the same id; does nothing when there is none.
    void updateProject(const ProjectModel &project);
    // Replaces the first project with the same id, or appends the project when there is none.
    void putProject(const ProjectModel &project);
    // Removes every project with the id, and rewrites the library even when none matched.
    void deleteProject(const QString &id);

signals:
    // Emitted synchronously after each new state.
    void stateChanged();

private:
    void replaceState(QList<ProjectModel> projects);

    KeyValueStore &m_store;
    ProjectState m_state;
    // The stored library could not be read: it is set aside before the first write replaces it.
    bool m_keepUnreadable = false;
};

} // namespace nodara
