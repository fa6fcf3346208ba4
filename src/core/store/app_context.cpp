/*
 * Ties the shared stores to one context and keeps a pointer to the current one. The key-value
 * store exists from construction, while the project and node stores are built on it at first
 * request. The provider functions only forward to the context they are given.
 */
#include "app_context.h"

#include "key_value_store.h"
#include "node_store.h"
#include "project_store.h"

#include <QtCore/QtGlobal>

namespace nodara {

namespace {

AppContext *g_current = nullptr;

} // namespace

AppContext::AppContext()
    : AppContext(std::make_unique<KeyValueStore>(KeyValueStore::defaultFolder()))
{
}

AppContext::AppContext(std::unique_ptr<KeyValueStore> keyValueStore)
    : m_keyValueStore(std::move(keyValueStore))
{
    // The accessors dereference this pointer without a test, so callers must pass a store.
    Q_ASSERT(m_keyValueStore);
}

AppContext::~AppContext()
{
    // Destroying a context that is not current leaves the current one set.
    if (g_current == this)
        g_current = nullptr;
}

AppContext &AppContext::instance()
{
    if (!g_current)
        qFatal("AppContext::instance() called before the application set its context");
    return *g_current;
}

bool AppContext::hasInstance()
{
    return g_current != nullptr;
}

void AppContext::setInstance(AppContext *context)
{
    // Only the pointer is kept: the caller still owns the context, and a previous one is not
    // destroyed.
    g_current = context;
}

ProjectStore &AppContext::projectStore()
{
    if (!m_projectStore)
        m_projectStore = std::make_unique<ProjectStore>(*m_keyValueStore);
    return *m_projectStore;
}

NodeStore &AppContext::nodeStore()
{
    if (!m_nodeStore)
        m_nodeStore = std::make_unique<NodeStore>(*m_keyValueStore);
    return *m_nodeStore;
}

bool AppContext::takeDamagedStoreNotice()
{
    if (m_damageNoticeTaken)
        return false;
    // Set before the answer is known, so a first call that returns false also uses up the notice.
    m_damageNoticeTaken = true;
    return !m_keyValueStore->keptDamagedDatabase().isEmpty() || m_keyValueStore->damagedInPlace();
}

ProjectStore &projectStoreProvider(AppContext &context)
{
    return context.projectStore();
}

QList<ProjectModel> projectsProvider(AppContext &context)
{
    // Returns the list by value, a snapshot that later changes to the store do not update.
    return context.projectStore().state().projects;
}

NodeStore &nodeStoreProvider(AppContext &context)
{
    return context.nodeStore();
}

} // namespace nodara
