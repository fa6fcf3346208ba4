#include "store/key_value_store.h"
#include "store/store_keys.h"

#include "support/json_test_support.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace nodara;

namespace {

// The flush timer needs an event loop; the first test that needs one creates the application.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "nodara_core_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Direct access to the database file, to damage it or to look behind the store.
class RawDatabase {
public:
    explicit RawDatabase(const QString &path)
    {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &m_db), SQLITE_OK);
    }
    ~RawDatabase() { sqlite3_close(m_db); }

    void put(const char *key, QByteArrayView value)
    {
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)",
                                     -1, &statement, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(statement, 1, key, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
    }

    // Every row as key -> value text.
    QHash<QString, QByteArray> rows()
    {
        QHash<QString, QByteArray> result;
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, "SELECT key, value FROM kv", -1, &statement, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            result.insert(
                QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))),
                QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(statement, 1)),
                           sqlite3_column_bytes(statement, 1)));
        }
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3 *m_db = nullptr;
};

// Counts warnings while it lives.
class WarningCounter {
public:
    WarningCounter()
    {
        s_count = 0;
        m_previous = qInstallMessageHandler(&WarningCounter::handle);
    }
    ~WarningCounter() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &)
    {
        if (type == QtWarningMsg)
            ++s_count;
    }
    static inline int s_count = 0;
    QtMessageHandler m_previous = nullptr;
};

class KeyValueStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<KeyValueStore> open() { return std::make_unique<KeyValueStore>(m_dir.path()); }
    QString dbPath() const
    {
        return QDir(m_dir.path()).filePath(QLatin1String(KeyValueStore::fileName));
    }

    QTemporaryDir m_dir;
};

struct ValueCase {
    const char *name;
    QJsonValue value;
};

std::vector<ValueCase> valueCases()
{
    QJsonArray matrix;
    for (int i = 0; i < 16; ++i)
        matrix.append(i % 5 == 0 ? 1.0 : i * 0.25 - 1.5);
    return {
        {"string", QStringLiteral("plain")},
        {"stringWithEscapes",
         QStringLiteral("quote \" backslash \\ tab\t nul%1 é 😀").arg(QChar(0))},
        {"jsonText", QStringLiteral(R"([{"id":"a","position":{"dx":1.0,"dy":2.5}}])")},
        {"emptyString", QString()},
        {"integer", QJsonValue(240)},
        {"largeInteger", QJsonValue(qint64(4284955319))},
        {"fraction", QJsonValue(312.75)},
        {"negative", QJsonValue(-0.5)},
        {"true", QJsonValue(true)},
        {"false", QJsonValue(false)},
        {"null", QJsonValue(QJsonValue::Null)},
        {"tags", QJsonArray{QStringLiteral("work"), QStringLiteral("home")}},
        {"matrix", matrix},
        {"emptyArray", QJsonArray()},
        {"object", QJsonObject{{QStringLiteral("a"), 1},
                               {QStringLiteral("nested"), QJsonObject{{QStringLiteral("b"), true}}},
                               {QStringLiteral("list"), QJsonArray{1, QStringLiteral("x")}}}},
    };
}

TEST_F(KeyValueStoreTest, WriteIsVisibleAtOnce)
{
    const auto store = open();
    EXPECT_FALSE(store->value(QStringLiteral("sidebar_width")).has_value());

    store->setValue(QStringLiteral("sidebar_width"), 312.5);
    EXPECT_EQ(store->value(QStringLiteral("sidebar_width")), QJsonValue(312.5));
    EXPECT_TRUE(store->hasPendingWrites());

    store->setValue(QStringLiteral("sidebar_width"), 300);
    EXPECT_EQ(store->value(QStringLiteral("sidebar_width")), QJsonValue(300));
}

TEST_F(KeyValueStoreTest, TextIsOnlyForStringValues)
{
    const auto store = open();
    store->setValue(QStringLiteral("s"), QStringLiteral("abc"));
    store->setValue(QStringLiteral("n"), 5);
    store->setValue(QStringLiteral("a"), QJsonArray{QStringLiteral("abc")});

    EXPECT_EQ(store->text(QStringLiteral("s")), QStringLiteral("abc"));
    EXPECT_EQ(store->value(QStringLiteral("s")), QJsonValue(QStringLiteral("abc")));
    EXPECT_FALSE(store->text(QStringLiteral("n")).has_value());
    EXPECT_FALSE(store->text(QStringLiteral("a")).has_value());
    EXPECT_FALSE(store->text(QStringLiteral("missing")).has_value());
}

TEST_F(KeyValueStoreTest, LargeTextIsSharedNotCopied)
{
    const auto store = open();
    const QString text(1 << 20, QLatin1Char('x'));
    store->setText(keys::projects, text);
    EXPECT_EQ(store->text(keys::projects)->constData(), text.constData());
}

TEST_F(KeyValueStoreTest, UndefinedValueIsIgnored)
{
    const auto store = open();
    store->setValue(QStringLiteral("k"), 1);
    store->setValue(QStringLiteral("k"), QJsonValue(QJsonValue::Undefined));
    EXPECT_EQ(store->value(QStringLiteral("k")), QJsonValue(1));
}

TEST_F(KeyValueStoreTest, EveryKindOfValueSurvivesReopening)
{
    const auto cases = valueCases();
    {
        const auto store = open();
        for (const auto &c : cases)
            store->setValue(QLatin1String(c.name), c.value);
        store->flush();
        EXPECT_FALSE(store->hasPendingWrites());
        EXPECT_TRUE(store->isPersistent());

        // A second connection sees the flushed values while the first is still open.
        const auto reader = open();
        for (const auto &c : cases)
            EXPECT_EQ(reader->value(QLatin1String(c.name)), c.value) << c.name;
    }
    const auto reopened = open();
    for (const auto &c : cases)
        EXPECT_EQ(reopened->value(QLatin1String(c.name)), c.value) << c.name;
    EXPECT_EQ(reopened->keys().size(), qsizetype(cases.size()));
}

// The value column holds plain JSON text, so the database can be read and repaired by hand.
TEST_F(KeyValueStoreTest, RowsHoldJsonText)
{
    {
        const auto store = open();
        store->setValue(keys::sidebarWidth, 240);
        store->setValue(QStringLiteral("fraction"), 312.75);
        store->setText(keys::nodes, QStringLiteral("[\"a\"]"));
        store->setValue(keys::availableTags, QJsonArray{QStringLiteral("x"), QStringLiteral("y")});
    }
    const auto rows = RawDatabase(dbPath()).rows();
    EXPECT_EQ(rows.value(keys::sidebarWidth), QByteArray("240"));
    EXPECT_EQ(rows.value(QStringLiteral("fraction")), QByteArray("312.75"));
    EXPECT_EQ(rows.value(keys::nodes), QByteArray(R"("[\"a\"]")"));
    EXPECT_EQ(rows.value(keys::availableTags), QByteArray(R"(["x","y"])"));
}

TEST_F(KeyValueStoreTest, DestructionWritesPendingChanges)
{
    {
        const auto store = open();
        store->setValue(keys::seenOnboarding, true);
        store->setText(keys::nodes, QStringLiteral("[]"));
        EXPECT_TRUE(store->hasPendingWrites());
    }
    const auto reopened = open();
    EXPECT_EQ(reopened->value(keys::seenOnboarding), QJsonValue(true));
    EXPECT_EQ(reopened->text(keys::nodes), QStringLiteral("[]"));
}

TEST_F(KeyValueStoreTest, EventLoopWritesChangesWithoutFlush)
{
    ensureApplication();
    const auto store = open();
    store->setValue(keys::sidebarWidth, 280);
    store->setValue(keys::availableTags, QJsonArray{QStringLiteral("a")});
    ASSERT_TRUE(store->hasPendingWrites());

    // Generous bound: only a hang ends it.
    const QDeadlineTimer deadline(30000);
    while (store->hasPendingWrites() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(store->hasPendingWrites());

    const auto reader = open();
    EXPECT_EQ(reader->value(keys::sidebarWidth), QJsonValue(280));
    EXPECT_EQ(reader->value(keys::availableTags), QJsonValue(QJsonArray{QStringLiteral("a")}));
}

TEST_F(KeyValueStoreTest, AboutToQuitWritesPendingChanges)
{
    ensureApplication();
    const auto store = open();
    store->setValue(keys::seenOnboarding, true);
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit",
                                          Qt::DirectConnection));
    EXPECT_FALSE(store->hasPendingWrites());
    EXPECT_EQ(open()->value(keys::seenOnboarding), QJsonValue(true));
}

TEST_F(KeyValueStoreTest, UnreadableRowsAreAbsentAndKeptAsideBeforeReplaced)
{
    {
        const auto store = open();
        store->setValue(QStringLiteral("good"), 1);
    }
    {
        RawDatabase raw(dbPath());
        raw.put("broken", "{not json");
        raw.put("badUtf8", QByteArrayView("\"\xff\"", 3));
    }

    {
        const auto store = open();
        EXPECT_EQ(store->value(QStringLiteral("good")), QJsonValue(1));
        EXPECT_FALSE(store->value(QStringLiteral("broken")).has_value());
        EXPECT_FALSE(store->value(QStringLiteral("badUtf8")).has_value());
        EXPECT_EQ(store->keys(), QStringList{QStringLiteral("good")});

        // Reading and unrelated writes leave the rows alone.
        store->setValue(QStringLiteral("good"), 2);
        store->flush();
        const auto rows = RawDatabase(dbPath()).rows();
        EXPECT_EQ(rows.value(QStringLiteral("broken")), QByteArray("{not json"));
        EXPECT_EQ(rows.size(), 3);

        store->setValue(QStringLiteral("broken"), QStringLiteral("fresh"));
        EXPECT_EQ(store->value(QStringLiteral("broken")), QJsonValue(QStringLiteral("fresh")));
    }

    const auto rows = RawDatabase(dbPath()).rows();
    EXPECT_EQ(rows.value(QStringLiteral("broken")), QByteArray("\"fresh\""));
    EXPECT_EQ(rows.value(QStringLiteral("badUtf8")), QByteArray("\"\xff\"", 3));
    QStringList backups;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (it.key().startsWith(QStringLiteral("broken_unreadable_"))) {
            backups.append(it.key());
            EXPECT_EQ(it.value(), QByteArray("{not json"));
        }
    }
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^broken_unreadable_\\d{8}T\\d{6}Z$"))
                    .match(backups.first())
                    .hasMatch())
        << backups.first().toStdString();

    // A later write of the key does not set aside the readable value again.
    {
        const auto store = open();
        store->setValue(QStringLiteral("broken"), QStringLiteral("again"));
    }
    EXPECT_EQ(RawDatabase(dbPath()).rows().size(), rows.size());
}

TEST_F(KeyValueStoreTest, SetAsideCopiesTheValueUnderAFreshKey)
{
    const auto store = open();
    EXPECT_FALSE(store->setAside(keys::projects).has_value());

    store->setText(keys::projects, QStringLiteral("[{]"));
    const auto first = store->setAside(keys::projects);
    const auto second = store->setAside(keys::projects);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->startsWith(QStringLiteral("projects_unreadable_")));
    EXPECT_EQ(store->text(*first), QStringLiteral("[{]"));
    EXPECT_EQ(store->text(*second), QStringLiteral("[{]"));
    EXPECT_EQ(store->text(keys::projects), QStringLiteral("[{]"));
}

TEST_F(KeyValueStoreTest, UnusableFolderKeepsWorkingInMemory)
{
    // A file where the folder should be.
    const QString blocked = QDir(m_dir.path()).filePath(QStringLiteral("file"));
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    WarningCounter warnings;
    KeyValueStore store(blocked + QStringLiteral("/sub"));
    EXPECT_FALSE(store.isPersistent());
    store.setValue(keys::seenOnboarding, true);
    store.flush();
    store.setValue(keys::sidebarWidth, 250);
    store.flush();
    EXPECT_EQ(store.value(keys::seenOnboarding), QJsonValue(true));
    EXPECT_EQ(store.value(keys::sidebarWidth), QJsonValue(250));
    EXPECT_EQ(warnings.count(), 1);
}

// --- Damaged databases ----------------------------------------------------------------------

const char *const kCompanions[] = {"-wal", "-shm"};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void exec(sqlite3 *db, const char *sql)
{
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

// Rows enough to fill many pages, so that a page in the middle belongs to the table.
void fillRows(sqlite3 *db, int from, int count)
{
    exec(db, "BEGIN");
    for (int i = from; i < from + count; ++i) {
        const std::string sql = "INSERT INTO kv (key, value) VALUES ('row" + std::to_string(i) +
                                "', '\"" + std::string(300, char('a' + i % 26)) + "\"')";
        exec(db, sql.c_str());
    }
    exec(db, "COMMIT");
}

// A library of the store's own layout in `folder`; in WAL mode, the -wal and -shm files are
// copied while the writer still has rows in the WAL, as a process that died would leave them.
void writeLibrary(const QString &folder, bool withWal)
{
    QTemporaryDir source;
    const QString path = QDir(source.path()).filePath(QLatin1String(KeyValueStore::fileName));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    exec(db, withWal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
    exec(db, "PRAGMA wal_autocheckpoint=0");
    exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT)");
    fillRows(db, 0, 300);
    if (withWal) {
        exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        fillRows(db, 300, 5);
    }
    const QDir to(folder);
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path + suffix)) {
            ASSERT_TRUE(QFile::copy(path + suffix,
                                    to.filePath(QLatin1String(KeyValueStore::fileName) + suffix)));
        }
    }
    sqlite3_close(db);
}

// Whether SQLite itself finds the database in `folder` unusable: it cannot open or read it, or
// the quick check reports a problem. Run on a copy, which the check may not change.
bool checkFails(const QString &folder)
{
    const QString name = QLatin1String(KeyValueStore::fileName);
    const QString original = QDir(folder).filePath(name);
    if (QFileInfo(original).isDir())
        return true;
    QTemporaryDir copy;
    const QString path = QDir(copy.path()).filePath(name);
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(original + suffix))
            QFile::copy(original + suffix, path + suffix);
    }
    sqlite3 *db = nullptr;
    bool failed = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE,
                                  nullptr) != SQLITE_OK;
    sqlite3_stmt *statement = nullptr;
    if (!failed)
        failed = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK;
    int rc = SQLITE_ROW;
    while (!failed && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        failed =
            qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "ok") != 0;
    }
    failed = failed || rc != SQLITE_DONE;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return failed;
}

// A database file and its companions as bytes by suffix; a folder as its files' bytes.
QHash<QString, QByteArray> snapshot(const QString &path)
{
    QHash<QString, QByteArray> result;
    if (QFileInfo(path).isDir()) {
        const QDir dir(path);
        for (const QString &entry : dir.entryList(QDir::Files))
            result.insert(QLatin1Char('/') + entry, readAll(dir.filePath(entry)));
        return result;
    }
    result.insert(QString(), readAll(path));
    for (const char *suffix : kCompanions) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            result.insert(QLatin1String(suffix), readAll(path + QLatin1String(suffix)));
    }
    return result;
}

QStringList damagedEntries(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("nodara.db.damaged-*")},
                                  QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// A library whose page in the middle is overwritten with noise.
void scramblePage(const QString &path, bool withWal)
{
    writeLibrary(QFileInfo(path).absolutePath(), withWal);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 pageSize = 4096;
    const qint64 pages = file.size() / pageSize;
    ASSERT_GT(pages, 10);
    QByteArray noise(pageSize, Qt::Uninitialized);
    quint32 state = 12345;
    for (char &byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    ASSERT_TRUE(file.seek(pages / 2 * pageSize));
    ASSERT_EQ(file.write(noise), pageSize);
}

struct DamageCase {
    const char *name;
    std::function<void(const QString &folder)> make;
};

std::vector<DamageCase> damageCases()
{
    const auto db = [](const QString &folder) {
        return QDir(folder).filePath(QLatin1String(KeyValueStore::fileName));
    };
    return {
        {"garbage with -wal and -shm",
         [db](const QString &folder) {
             writeFile(db(folder), QByteArray(8192, 'G'));
             writeFile(db(folder) + QStringLiteral("-wal"), QByteArray(4096, 'W'));
             writeFile(db(folder) + QStringLiteral("-shm"), QByteArray(32768, 'S'));
         }},
        {"truncated",
         [db](const QString &folder) {
             writeLibrary(folder, false);
             QFile file(db(folder));
             ASSERT_TRUE(file.resize(file.size() * 2 / 5));
         }},
        {"scrambled page", [db](const QString &folder) { scramblePage(db(folder), false); }},
        {"scrambled page, with -wal and -shm",
         [db](const QString &folder) { scramblePage(db(folder), true); }},
        {"folder",
         [db](const QString &folder) {
             ASSERT_TRUE(QDir().mkpath(db(folder)));
             writeFile(QDir(db(folder)).filePath(QStringLiteral("inside.txt")), "kept");
         }},
    };
}

TEST_F(KeyValueStoreTest, DamagedDatabaseIsMovedAsideAndAFreshOneWorks)
{
    const QRegularExpression keptName(QStringLiteral("^nodara\\.db\\.damaged-\\d{8}T\\d{6}Z$"));
    for (const DamageCase &c : damageCases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QLatin1String(KeyValueStore::fileName));
        c.make(dir.path());
        ASSERT_TRUE(checkFails(dir.path())) << "the fixture is not damaged for SQLite";
        const QHash<QString, QByteArray> before = snapshot(path);

        WarningCounter warnings;
        QString kept;
        {
            KeyValueStore store(dir.path());
            EXPECT_TRUE(store.isPersistent());
            EXPECT_FALSE(store.damagedInPlace());
            EXPECT_TRUE(store.keys().isEmpty());
            kept = store.keptDamagedDatabase();
            EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(path).absolutePath());
            EXPECT_TRUE(keptName.match(QFileInfo(kept).fileName()).hasMatch())
                << kept.toStdString();
            store.setValue(keys::seenOnboarding, true);
            store.setText(keys::projects, QStringLiteral("[]"));
        }
        EXPECT_EQ(warnings.count(), 1);
        EXPECT_EQ(snapshot(kept), before) << "kept byte for byte, companions beside it";
        // Nothing else of the old database is left behind, nothing is copied twice.
        EXPECT_EQ(damagedEntries(dir.path()).size(), QFileInfo(kept).isDir() ? 1 : before.size());

        // The fresh database is an ordinary one: the next start reads it back, sets nothing
        // aside and says nothing.
        KeyValueStore reopened(dir.path());
        EXPECT_EQ(reopened.value(keys::seenOnboarding), QJsonValue(true));
        EXPECT_EQ(reopened.text(keys::projects), QStringLiteral("[]"));
        EXPECT_TRUE(reopened.keptDamagedDatabase().isEmpty());
        EXPECT_EQ(warnings.count(), 1);
        EXPECT_EQ(snapshot(kept), before);
    }
}

TEST_F(KeyValueStoreTest, HealthyDatabaseIsLeftAsItIs)
{
    {
        const auto store = open();
        store->setValue(keys::sidebarWidth, 250);
    }
    const QByteArray before = readAll(dbPath());
    WarningCounter warnings;
    {
        const auto store = open();
        EXPECT_EQ(store->value(keys::sidebarWidth), QJsonValue(250));
        EXPECT_TRUE(store->keptDamagedDatabase().isEmpty());
        EXPECT_FALSE(store->damagedInPlace());
    }
    EXPECT_EQ(readAll(dbPath()), before);
    EXPECT_TRUE(damagedEntries(m_dir.path()).isEmpty());
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(KeyValueStoreTest, KeptDatabaseNeverReplacesAnEarlierOne)
{
    // Every name the store could pick in the next seconds is taken already.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList earlier;
    for (int second = -1; second <= 5; ++second) {
        const QString name = KeyValueStore::damagedFileName(now.addSecs(second));
        writeFile(QDir(m_dir.path()).filePath(name), name.toUtf8());
        earlier.append(name);
    }
    writeFile(dbPath(), QByteArray(8192, 'G'));

    const auto store = open();
    const QString kept = QFileInfo(store->keptDamagedDatabase()).fileName();
    EXPECT_TRUE(kept.endsWith(QStringLiteral("_2"))) << kept.toStdString();
    EXPECT_TRUE(earlier.contains(kept.chopped(2))) << kept.toStdString();
    EXPECT_EQ(readAll(store->keptDamagedDatabase()), QByteArray(8192, 'G'));
    for (const QString &name : std::as_const(earlier))
        EXPECT_EQ(readAll(QDir(m_dir.path()).filePath(name)), name.toUtf8());
}

TEST_F(KeyValueStoreTest, DatabaseThatCannotBeMovedAsideStaysAndTheStoreWorksInMemory)
{
    const QByteArray garbage(8192, 'G');
    const QByteArray wal(4096, 'W');
    writeFile(dbPath(), garbage);
    writeFile(dbPath() + QStringLiteral("-wal"), wal);
    // The companion moves, the database does not: the companion must come back.
    KeyValueStore::setRenameFunction([](const QString &from, const QString &to) {
        return !from.endsWith(QLatin1String(KeyValueStore::fileName)) && QDir().rename(from, to);
    });
    WarningCounter warnings;
    {
        const auto store = open();
        KeyValueStore::setRenameFunction(nullptr);
        EXPECT_FALSE(store->isPersistent());
        EXPECT_TRUE(store->damagedInPlace());
        EXPECT_TRUE(store->keptDamagedDatabase().isEmpty());
        store->setValue(keys::seenOnboarding, true);
        EXPECT_EQ(store->value(keys::seenOnboarding), QJsonValue(true));
    }
    KeyValueStore::setRenameFunction(nullptr);
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(readAll(dbPath()), garbage);
    EXPECT_EQ(readAll(dbPath() + QStringLiteral("-wal")), wal);
    EXPECT_TRUE(damagedEntries(m_dir.path()).isEmpty());
}

TEST_F(KeyValueStoreTest, FailedWriteIsRetriedAndWarnedOnce)
{
    const auto store = open();
    store->setValue(QStringLiteral("a"), 1);
    store->flush();

    WarningCounter warnings;
    {
        // Another connection holds the write lock, so this store's writes fail for now.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath()).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        store->setValue(QStringLiteral("a"), 2);
        store->flush();
        store->setValue(QStringLiteral("b"), 3);
        store->flush();
        EXPECT_TRUE(store->hasPendingWrites());
        EXPECT_FALSE(store->isPersistent());
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(store->value(QStringLiteral("a")), QJsonValue(2));

    store->flush();
    EXPECT_FALSE(store->hasPendingWrites());
    EXPECT_TRUE(store->isPersistent());
    const auto reader = open();
    EXPECT_EQ(reader->value(QStringLiteral("a")), QJsonValue(2));
    EXPECT_EQ(reader->value(QStringLiteral("b")), QJsonValue(3));
}

TEST(KeyValueStoreKeysTest, ViewportAndBackupKeys)
{
    EXPECT_EQ(keys::viewportMatrix(QStringLiteral("0b6f-id")),
              QStringLiteral("viewportMatrix_0b6f-id"));
    const QDateTime when(QDate(2025, 3, 4), QTime(9, 5, 7), Qt::UTC);
    EXPECT_EQ(keys::unreadableBackupKey(keys::projects, when),
              QStringLiteral("projects_unreadable_20250304T090507Z"));
    EXPECT_EQ(keys::unreadableBackupKey(keys::nodes, when.toOffsetFromUtc(3600)),
              QStringLiteral("nodes_unreadable_20250304T090507Z"));
}

} // namespace
