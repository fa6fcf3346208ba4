#pragma once

#include "model/project_model.h"

#include <QtCore/QList>

#include <memory>

namespace nodara {

class KeyValueStore;
class NodeStore;
class ProjectStore;

// The application's shared state: the one key-value store and the stores built on it, each
// created on first use. The application entry makes one and sets it as the current context;
// tests make their own.
class AppContext {
public:
    // Uses the key-value store in the user's documents folder.
    AppContext();
    explicit AppContext(std::unique_ptr<KeyValueStore> keyValueStore);
    ~AppContext();

    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    // The process-wide context; setInstance must have been called.
    static AppContext &instance();
    static bool hasInstance();
    // Makes the context current (nullptr clears it). A context clears itself when destroyed.
    static void setInstance(AppContext *context);

    KeyValueStore &keyValueStore() { return *m_keyValueStore; }
    ProjectStore &projectStore();
    NodeStore &nodeStore();

    // True at the first call when the key-value store found its database damaged on opening
    // (kept aside or, failing that, left in place); false at every later call: the user is
    // told once per start.
    bool takeDamagedStoreNotice();

private:
    // Declared first so that it outlives the stores that write to it.
    std::unique_ptr<KeyValueStore> m_keyValueStore;
    std::unique_ptr<ProjectStore> m_projectStore;
    std::unique_ptr<NodeStore> m_nodeStore;
    bool m_damageNoticeTaken = false;
};

// The one ProjectStore; observe its stateChanged() for each new ProjectState.
ProjectStore &projectStoreProvider(AppContext &context = AppContext::instance());
// The library of the current ProjectState; it changes when the project store emits
// stateChanged().
QList<ProjectModel> projectsProvider(AppContext &context = AppContext::instance());
// The one NodeStore: the scratch copy of the open project's node list.
NodeStore &nodeStoreProvider(AppContext &context = AppContext::instance());

} // namespace nodara
