/*
 * Checks a store that holds the project list in memory and writes it as JSON text under a single
 * key of a key-value store. The fixture owns the key-value store on a temporary directory, and
 * each test puts a ProjectStore on top, then compares the list in memory, the notifications and
 * the stored text. Reopening replaces the key-value store, so a ProjectStore built on the earlier
 * one must not be used after that. Further tests cover stored values that cannot be read as a
 * library, and the context that owns the shared stores.
 */
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/project_store.h"
#include "store/store_keys.h"

#include "model/json_writer.h"

#include "support/json_test_support.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace nodara;

namespace {

// ProjectModel::create makes a random id, so it is overwritten here with a fixed one that tests
// can look up, repeat or delete.
ProjectModel project(const QString &id, const QString &name)
{
    ProjectModel result = ProjectModel::create(name);
    result.id = id;
    return result;
}

// Uses the models' own JSON writer, so the text can be seeded as a stored library and also
// compared with what the store has written.
QString libraryText(const QList<ProjectModel> &projects)
{
    std::string json;
    JsonWriter writer(json);
    writer.beginArray();
    for (const ProjectModel &p : projects)
        p.toJson(writer);
    writer.endArray();
    return QString::fromStdString(json);
}

// The library text with one key removed from one project.
QString withoutKey(const QString &library, int index, const QString &key)
{
    // Parsing into QJsonObject and back sorts the keys, so the result differs from the writer's
    // text in more than the removed key. That does no harm where only readability matters.
    QJsonArray array = QJsonDocument::fromJson(library.toUtf8()).array();
    QJsonObject object = array.at(index).toObject();
    object.remove(key);
    array.replace(index, object);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<QString> ids(const QList<ProjectModel> &projects)
{
    QList<QString> result;
    for (const ProjectModel &p : projects)
        result.append(p.id);
    return result;
}

// Finds the keys that begin with the given key followed by "_unreadable_", whatever comes after.
// The key is escaped because it becomes part of a pattern.
QStringList backupKeys(const KeyValueStore &store, const QString &key)
{
    return store.keys().filter(
        QRegularExpression(QStringLiteral("^%1_unreadable_").arg(QRegularExpression::escape(key))));
}

class ProjectStoreTest : public ::testing::Test {
protected:
    void reopen()
    {
        // The old store must be gone before the new one opens the same directory. Assigning
        // directly would construct the new one first, while changes not yet written by the old one
        // could still be absent from disk. Tests call this without a flush and expect their
        // changes to be there.
        m_kv.reset();
        m_kv = std::make_unique<KeyValueStore>(m_dir.path());
    }

    // The library under "projects", read back the way the store reads it.
    QList<ProjectModel> storedLibrary() const
    {
        const std::optional<QString> text = m_kv->text(keys::projects);
        if (!text) {
            // The ASSERT macros need a function that returns void, so a failure is recorded by
            // hand and an empty list is returned.
            ADD_FAILURE() << "\"projects\" is not a text value";
            return {};
        }
        QList<ProjectModel> projects;
        for (const simdjson::dom::element e : KeyValueStore::parseText(*text).get_array())
            projects.append(ProjectModel::fromJson(e));
        return projects;
    }

    // Records the library at each notification.
    QList<QList<ProjectModel>> &observe(ProjectStore &store)
    {
        // The store is both sender and context object, so the connection ends with it. On one
        // thread the lambda runs during the change itself, which lets each entry hold the list as
        // it was at that notification.
        QObject::connect(&store, &ProjectStore::stateChanged, &store,
                         [this, &store] { m_seen.append(store.state().projects); });
        return m_seen;
    }

    // Members are destroyed in reverse order, so the directory has to be declared before the
    // key-value store that uses its path and may still write there at the end.
    QTemporaryDir m_dir;
    std::unique_ptr<KeyValueStore> m_kv = std::make_unique<KeyValueStore>(m_dir.path());
    QList<QList<ProjectModel>> m_seen;
};

TEST_F(ProjectStoreTest, StartsEmptyWithoutStoredLibrary)
{
    ProjectStore store(*m_kv);
    EXPECT_TRUE(store.state().projects.isEmpty());
    // Merely opening a store must leave no trace: no empty library under the key and no write
    // waiting.
    EXPECT_FALSE(m_kv->contains(keys::projects));
    EXPECT_FALSE(m_kv->hasPendingWrites());
}

TEST_F(ProjectStoreTest, ChangesNotifyAndRewriteTheLibrary)
{
    ProjectStore store(*m_kv);
    const auto &seen = observe(store);
    ProjectModel a = project(QStringLiteral("a"), QStringLiteral("Alpha"));
    // Gives one project a node, so that the comparisons with the stored library cover nested
    // content too.
    a.nodes.append(NodeModel::empty());
    const ProjectModel b = project(QStringLiteral("b"), QStringLiteral("Beta"));
    const ProjectModel c = project(QStringLiteral("c"), QStringLiteral("Gamma"));

    store.addProject(a);
    store.addProject(b);
    store.addProject(c);
    EXPECT_EQ(ids(store.state().projects),
              (QList<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(storedLibrary(), store.state().projects);

    ProjectModel renamed = b;
    renamed.name = QStringLiteral("Beta 2");
    store.updateProject(renamed);
    EXPECT_EQ(store.state().projects, (QList<ProjectModel>{a, renamed, c}));
    EXPECT_EQ(storedLibrary(), store.state().projects);

    store.deleteProject(QStringLiteral("a"));
    EXPECT_EQ(store.state().projects, (QList<ProjectModel>{renamed, c}));
    EXPECT_EQ(storedLibrary(), store.state().projects);

    // Three additions, one update and one deletion make five notifications. Entries 0, 3 and 4
    // show that each was sent after its change was already in the state.
    ASSERT_EQ(seen.size(), 5);
    EXPECT_EQ(seen[0], QList<ProjectModel>{a});
    EXPECT_EQ(seen[3], (QList<ProjectModel>{a, renamed, c}));
    EXPECT_EQ(seen[4], (QList<ProjectModel>{renamed, c}));

    // The expected list is copied out first, because reopen() destroys the key-value store that
    // this ProjectStore refers to.
    const QList<ProjectModel> expected = store.state().projects;
    reopen();
    EXPECT_EQ(ProjectStore(*m_kv).state().projects, expected);
}

TEST_F(ProjectStoreTest, StoredValueIsCompactJsonText)
{
    ProjectStore store(*m_kv);
    store.addProject(project(QStringLiteral("a"), QStringLiteral("Alpha")));
    // The value has to be a JSON string that contains the library's text, not a nested JSON array.
    const std::optional<QJsonValue> value = m_kv->value(keys::projects);
    ASSERT_TRUE(value && value->isString());
    EXPECT_EQ(value->toString(), libraryText(store.state().projects));
    EXPECT_FALSE(value->toString().contains(QLatin1Char('\n')));
}

TEST_F(ProjectStoreTest, UpdateOfUnknownIdChangesNothingAndWritesNothing)
{
    ProjectStore store(*m_kv);
    store.addProject(project(QStringLiteral("a"), QStringLiteral("Alpha")));
    // Clears the write left by the addition, so that a pending write seen later can come only from
    // the update. The observer is connected after the addition for the same reason.
    m_kv->flush();
    const QList<ProjectModel> before = store.state().projects;
    const auto &seen = observe(store);

    store.updateProject(project(QStringLiteral("x"), QStringLiteral("Stranger")));
    EXPECT_EQ(store.state().projects, before);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_FALSE(m_kv->hasPendingWrites());
}

TEST_F(ProjectStoreTest, PutReplacesTheProjectWithItsIdOrAppendsIt)
{
    ProjectStore store(*m_kv);
    store.addProject(project(QStringLiteral("a"), QStringLiteral("Alpha")));
    store.putProject(project(QStringLiteral("b"), QStringLiteral("Beta")));
    // The id "a" already exists, so this replaces the project in its first place instead of moving
    // it behind "b".
    store.putProject(project(QStringLiteral("a"), QStringLiteral("Alpha renamed")));
    QStringList names;
    for (const ProjectModel &p : store.state().projects)
        names.append(p.name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha renamed"), QStringLiteral("Beta")}));
}

TEST_F(ProjectStoreTest, DeleteOfUnknownIdStillNotifiesAndRewrites)
{
    ProjectStore store(*m_kv);
    store.addProject(project(QStringLiteral("a"), QStringLiteral("Alpha")));
    m_kv->flush();
    const QList<ProjectModel> before = store.state().projects;
    const std::optional<QString> storedBefore = m_kv->text(keys::projects);
    const auto &seen = observe(store);

    store.deleteProject(QStringLiteral("x"));
    EXPECT_EQ(store.state().projects, before);
    // Deleting an unknown id differs from updating one: it notifies once and queues a write,
    // though the list and the stored text stay the same.
    EXPECT_EQ(seen.size(), 1);
    EXPECT_TRUE(m_kv->hasPendingWrites());
    EXPECT_EQ(m_kv->text(keys::projects), storedBefore);
}

TEST_F(ProjectStoreTest, DuplicateIdsUpdateFirstAndDeleteAll)
{
    const ProjectModel first = project(QStringLiteral("d"), QStringLiteral("First"));
    const ProjectModel other = project(QStringLiteral("o"), QStringLiteral("Other"));
    const ProjectModel second = project(QStringLiteral("d"), QStringLiteral("Second"));
    // The library with a repeated id is written straight to the key-value store, so the test also
    // shows that loading keeps duplicates and their order.
    m_kv->setText(keys::projects, libraryText({first, other, second}));

    ProjectStore store(*m_kv);
    ASSERT_EQ(store.state().projects, (QList<ProjectModel>{first, other, second}));

    ProjectModel replacement = first;
    replacement.name = QStringLiteral("Replaced");
    // Only the first project with the id is replaced; the one in third place keeps its name. The
    // deletion below removes both.
    store.updateProject(replacement);
    EXPECT_EQ(store.state().projects, (QList<ProjectModel>{replacement, other, second}));

    store.deleteProject(QStringLiteral("d"));
    EXPECT_EQ(store.state().projects, QList<ProjectModel>{other});
    EXPECT_EQ(storedLibrary(), QList<ProjectModel>{other});
}

// The name becomes the end of the generated test name, so it must be unique and consist of
// letters, digits or underscores.
struct UnreadableCase {
    const char *name;
    QJsonValue stored;
};

void PrintTo(const UnreadableCase &c, std::ostream *os)
{
    *os << c.name;
}

// ProjectStoreTest already derives from ::testing::Test. Adding TestWithParam would bring in that
// base a second time, so only the parameter interface is mixed in.
class UnreadableLibraryTest : public ProjectStoreTest,
                              public ::testing::WithParamInterface<UnreadableCase> {};

// The library starts empty, and what was stored survives under a backup key once the first
// change replaces "projects".
TEST_P(UnreadableLibraryTest, StartsEmptyAndKeepsTheStoredValue)
{
    const QJsonValue stored = GetParam().stored;
    m_kv->setValue(keys::projects, stored);
    // With the seeded value written out, the later check for pending writes speaks only about what
    // opening the ProjectStore did.
    m_kv->flush();

    const ProjectModel added = project(QStringLiteral("n"), QStringLiteral("New"));
    {
        // The inner block ends this store before reopen() destroys the key-value store beneath it.
        ProjectStore store(*m_kv);
        EXPECT_TRUE(store.state().projects.isEmpty());
        // Loading fails quietly and leaves the value in place. Only the first change moves it
        // aside, so opening and closing alone alters nothing.
        EXPECT_EQ(m_kv->value(keys::projects), stored);
        EXPECT_FALSE(m_kv->hasPendingWrites());

        store.addProject(added);
        EXPECT_EQ(store.state().projects, QList<ProjectModel>{added});
    }

    reopen();
    EXPECT_EQ(storedLibrary(), QList<ProjectModel>{added});
    // Looked up after reopening, which shows that the backup reached the disk along with the new
    // library.
    const QStringList backups = backupKeys(*m_kv, keys::projects);
    ASSERT_EQ(backups.size(), 1) << backups.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(m_kv->value(backups.first()), stored);

    // Later changes replace "projects" without a second backup.
    ProjectStore store(*m_kv);
    // This store has loaded a readable library, so replacing the key again must not create a
    // backup; the count stays at the one made before.
    store.deleteProject(added.id);
    EXPECT_EQ(backupKeys(*m_kv, keys::projects).size(), 1);
}

// Serves whole as a readable library and, with createdAt taken from its second project, as an
// unreadable one.
const QString kTwoProjects = libraryText({project(QStringLiteral("p1"), QStringLiteral("One")),
                                          project(QStringLiteral("p2"), QStringLiteral("Two"))});

// Qt's JSON arrays and objects hand out copies, so after the title is removed each level has to be
// put back into its parent: node, nodes, project, library.
QString projectWithTitlelessNode()
{
    ProjectModel p = project(QStringLiteral("p1"), QStringLiteral("One"));
    p.nodes.append(NodeModel::empty());
    const QString text = libraryText({p});
    QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
    QJsonObject object = array.at(0).toObject();
    QJsonArray nodes = object.value(QStringLiteral("nodes")).toArray();
    QJsonObject node = nodes.at(0).toObject();
    node.remove(QStringLiteral("title"));
    nodes.replace(0, node);
    object.insert(QStringLiteral("nodes"), nodes);
    array.replace(0, object);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The first two cases show that a single faulty project or node makes the whole library
// unreadable, not just that entry. "NotText" and "Number" store other JSON types instead of a
// string, so reading stops before any parsing, and the backup has to keep those types too.
INSTANTIATE_TEST_SUITE_P(
    ProjectStore, UnreadableLibraryTest,
    ::testing::Values(UnreadableCase{"SecondProjectWithoutCreatedAt",
                                     withoutKey(kTwoProjects, 1, QStringLiteral("createdAt"))},
                      UnreadableCase{"NodeWithoutTitle", projectWithTitlelessNode()},
                      UnreadableCase{"NotJson", QStringLiteral("[{\"id\":")},
                      UnreadableCase{"NotAnArray", QStringLiteral("{\"id\":\"p1\"}")},
                      UnreadableCase{"ElementNotAnObject", QStringLiteral("[1]")},
                      UnreadableCase{"NotText", QJsonArray{QJsonObject{{QStringLiteral("id"), 1}}}},
                      UnreadableCase{"Number", QJsonValue(5)}),
    [](const ::testing::TestParamInfo<UnreadableCase> &info) { return info.param.name; });

// The counterpart to the unreadable cases: a change to a library that loaded well must leave no
// backup key behind.
TEST_F(ProjectStoreTest, ReadableLibraryIsNotSetAside)
{
    m_kv->setText(keys::projects, kTwoProjects);
    ProjectStore store(*m_kv);
    ASSERT_EQ(store.state().projects.size(), 2);
    store.addProject(project(QStringLiteral("p3"), QStringLiteral("Three")));
    EXPECT_TRUE(backupKeys(*m_kv, keys::projects).isEmpty());
}

TEST(ProjectStoreProviderTest, OneStoreCreatedOnFirstUseWithTheSharedKeyValueStore)
{
    QTemporaryDir dir;
    const ProjectModel stored = project(QStringLiteral("p1"), QStringLiteral("One"));
    {
        auto kv = std::make_unique<KeyValueStore>(dir.path());
        // The reference is taken before the pointer is moved into the context. Moving a unique_ptr
        // hands over ownership without moving the object, so the address can be compared
        // afterwards.
        KeyValueStore &shared = *kv;
        AppContext context(std::move(kv));
        EXPECT_EQ(&context.keyValueStore(), &shared);

        // Written before the first use, so the store must read it when it is created.
        shared.setText(keys::projects, libraryText({stored}));
        ProjectStore &store = projectStoreProvider(context);
        // A second call must return the same object; two stores over one key would each overwrite
        // the other's list.
        EXPECT_EQ(&projectStoreProvider(context), &store);
        EXPECT_EQ(projectsProvider(context), QList<ProjectModel>{stored});

        const ProjectModel added = project(QStringLiteral("p2"), QStringLiteral("Two"));
        store.addProject(added);
        EXPECT_EQ(projectsProvider(context), (QList<ProjectModel>{stored, added}));
    }
    // The context's end writes what its stores changed.
    KeyValueStore reopened(dir.path());
    // Nothing was flushed by hand, so finding both projects here depends on the write made when
    // the context ended.
    EXPECT_EQ(ProjectStore(reopened).state().projects.size(), 2);
}

// The overloads without an argument work on the context registered by setInstance. The inner block
// ends that context, and its end must also clear the registration, or instance() would refer to a
// destroyed object.
TEST(ProjectStoreProviderTest, CurrentContext)
{
    QTemporaryDir dir;
    {
        AppContext context(std::make_unique<KeyValueStore>(dir.path()));
        AppContext::setInstance(&context);
        ASSERT_TRUE(AppContext::hasInstance());
        EXPECT_EQ(&AppContext::instance(), &context);
        EXPECT_EQ(&projectStoreProvider(), &context.projectStore());
        EXPECT_TRUE(projectsProvider().isEmpty());
    }
    EXPECT_FALSE(AppContext::hasInstance());
}

} // namespace
