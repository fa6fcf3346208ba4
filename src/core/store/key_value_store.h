#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonValue>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <functional>

#include <optional>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace simdjson::dom {
class element;
}

namespace nodara {

// The application's persistent key-value store: JSON values by key, held in memory and written
// to an SQLite database in the background of the event loop.
//
// Every key is loaded once when the store is constructed. A write is visible to reads at once;
// the changed keys reach the disk together in one transaction shortly after (or at flush(), at
// application exit, or when the store is destroyed). A database that cannot be opened, read or
// written never makes the store fail: it goes on in memory and says so once with qWarning.
// A database that is damaged (it cannot be opened or read, or fails SQLite's quick check) is
// found before anything writes to it: it is moved aside with its -wal and -shm files, as
// "nodara.db.damaged-<UTC time>", and a fresh database takes its place.
// Rows that do not decode are treated as absent and are never lost: before a write replaces
// one, its text is copied to a backup key (see unreadableBackupKey in store_keys.h).
class KeyValueStore : public QObject {
    Q_OBJECT

public:
    static constexpr const char *fileName = "nodara.db";
    static constexpr const char *tableName = "kv";

    // Opens (or creates) the database in the given folder and loads every key.
    explicit KeyValueStore(const QString &folder, QObject *parent = nullptr);
    ~KeyValueStore() override;

    KeyValueStore(const KeyValueStore &) = delete;
    KeyValueStore &operator=(const KeyValueStore &) = delete;

    // The user's documents folder, where the application keeps its database.
    static QString defaultFolder();
    // The folder that holds the database; the application keeps its other files beside it.
    QString folder() const;

    // False once the database could not be opened, read or written: changes stay in memory.
    bool isPersistent() const { return m_db != nullptr && !m_writeFailed; }
    QString databasePath() const { return m_path; }
    // Where the damaged database found when opening was kept, its -wal and -shm files beside
    // it with those suffixes; empty when none was set aside.
    QString keptDamagedDatabase() const { return m_keptDamaged; }
    // True when the database was damaged and could not be moved aside: it stays as it was
    // and the store works in memory.
    bool damagedInPlace() const { return m_damagedInPlace; }
    // The name a damaged database is kept under: "nodara.db.damaged-20261215T181500Z".
    static QString damagedFileName(const QDateTime &when);
    // How the store moves files; a test replaces it to make a move fail. nullptr restores
    // QDir::rename.
    using RenameFunction = bool (*)(const QString &from, const QString &to);
    static void setRenameFunction(RenameFunction rename);

    bool contains(const QString &key) const { return m_values.contains(key); }
    // Every key that holds a readable value, sorted.
    QStringList keys() const;

    // The value under the key, or nothing when the key is absent.
    std::optional<QJsonValue> value(const QString &key) const;
    // The value under the key when it is a string. Large texts are shared, not copied.
    std::optional<QString> text(const QString &key) const;

    // Replaces the value under the key. An undefined value is not JSON and is ignored.
    void setValue(const QString &key, const QJsonValue &value);
    // Replaces the value under the key with a string value, sharing the text.
    void setText(const QString &key, const QString &text);
    // Replaces the value under the key with a string value that `produce` makes only when it is
    // read or written: a large value changed often is serialised once per flush, not per change.
    // `produce` must capture what it serialises by value.
    void setTextLater(const QString &key, std::function<QString()> produce);

    // Copies the value under the key to a new backup key named after the key and the current
    // UTC time, so that a value which cannot be read survives later writes to its key.
    // Returns the backup key, or nothing when the key is absent.
    std::optional<QString> setAside(const QString &key);

    // Parses a text value holding JSON (the stores' lists) without an extra copy of its bytes.
    // The element stays valid until the next parse on this thread. Throws ReadError.
    static simdjson::dom::element parseText(QStringView text);

    // Writes every changed key now, in one transaction.
    void flush();
    // True while a change has not reached the disk.
    bool hasPendingWrites() const { return !m_dirty.isEmpty(); }

private:
    // Texts are kept as QString because QJsonValue would copy them on every read.
    using Deferred = std::function<QString()>;
    using Value = std::variant<QString, QJsonValue, Deferred>;

    // Why the database could not be used; `damaged` when the file itself is at fault, not
    // the moment (a lock held by another process, memory).
    struct OpenError {
        QString message;
        bool damaged = false;
    };

    void open(const QString &folder);
    // Opens the database, checks it and loads every key, writing nothing.
    std::optional<OpenError> openAndLoad();
    std::optional<OpenError> check();
    std::optional<OpenError> load();
    // Switches to WAL and makes the table and the statements that write.
    void prepareWriting();
    // Puts a file back as it was: these bytes, or no file when there were none.
    static void restoreFile(const QString &path, const std::optional<QByteArray> &bytes);
    // Moves the damaged database and its companion files aside; returns the kept path.
    std::optional<QString> moveDamagedAside();
    OpenError error(int rc, const QString &what) const;
    void store(const QString &key, Value value);
    // Returns the database's error message on failure.
    std::optional<QString> writeDirty();
    bool execute(const char *sql);
    QString freeBackupKey(const QString &key, const QSet<QString> &taken) const;
    void fail(const QString &what);
    void closeDatabase();

    QString m_path;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_upsert = nullptr;
    sqlite3_stmt *m_copyRow = nullptr;
    bool m_writeFailed = false;
    bool m_warned = false;
    QString m_keptDamaged;
    bool m_damagedInPlace = false;

    QHash<QString, Value> m_values;
    // Keys whose row in the database did not decode; their rows are copied aside before the
    // first write replaces them.
    QSet<QString> m_unreadableRows;
    QSet<QString> m_dirty;
    QTimer m_flushTimer;
};

} // namespace nodara
