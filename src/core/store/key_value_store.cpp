#include "key_value_store.h"

#include "model/json_parser.h"
#include "model/json_writer.h"
#include "store_keys.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringEncoder>
#include <QtCore/QtDebug>

#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace nodara {

namespace {

// Long enough to gather the writes of one user action (a drag, a typed word) into one
// transaction, short enough that little is at risk if the process dies.
constexpr int kFlushDelayMs = 200;
// Another running instance may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 1000;
constexpr const char *kDamagedInfix = ".damaged-";

bool renameWithQt(const QString &from, const QString &to)
{
    // Files and folders alike; never over an existing name.
    return QDir().rename(from, to);
}

KeyValueStore::RenameFunction g_rename = &renameWithQt;

void encode(const std::variant<QString, QJsonValue, std::function<QString()>> &value,
            std::string &out)
{
    out.clear();
    JsonWriter writer(out);
    if (const auto *text = std::get_if<QString>(&value))
        writer.string(QStringView(*text));
    else if (const auto *produce = std::get_if<std::function<QString()>>(&value))
        writer.string(QStringView((*produce)()));
    else
        writer.value(std::get<QJsonValue>(value));
}

QString sqliteMessage(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

} // namespace

KeyValueStore::KeyValueStore(const QString &folder, QObject *parent) : QObject(parent)
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushDelayMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &KeyValueStore::flush);
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &KeyValueStore::flush);

    open(folder);
}

KeyValueStore::~KeyValueStore()
{
    flush();
    closeDatabase();
}

QString KeyValueStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString KeyValueStore::folder() const
{
    return QFileInfo(m_path).absolutePath();
}

QString KeyValueStore::damagedFileName(const QDateTime &when)
{
    return QLatin1String(fileName) + QLatin1String(kDamagedInfix) + keys::utcStamp(when);
}

void KeyValueStore::setRenameFunction(RenameFunction rename)
{
    g_rename = rename ? rename : &renameWithQt;
}

void KeyValueStore::open(const QString &folder)
{
    const QDir dir(folder);
    m_path = dir.filePath(QLatin1String(fileName));
    if (folder.isEmpty() || !QDir().mkpath(dir.absolutePath())) {
        fail(QStringLiteral("cannot create the folder"));
        return;
    }

    // Reading a database in WAL mode rebuilds the WAL's index (-shm); a damaged one is kept
    // as it was found, so the index is put back as it was.
    const QString indexPath = m_path + QStringLiteral("-shm");
    std::optional<QByteArray> index;
    if (QFile file(indexPath); QFileInfo(indexPath).isFile() && file.open(QIODevice::ReadOnly))
        index = file.readAll();

    std::optional<OpenError> error = openAndLoad();
    if (error && error->damaged) {
        closeDatabase();
        restoreFile(indexPath, index);
        m_values.clear();
        m_unreadableRows.clear();
        const std::optional<QString> kept = moveDamagedAside();
        if (!kept) {
            m_damagedInPlace = true;
            fail(error->message + QStringLiteral("; it cannot be moved aside"));
            return;
        }
        m_keptDamaged = *kept;
        qWarning().noquote() << QStringLiteral("Key-value store %1: %2; kept as %3, a new one "
                                               "is started")
                                    .arg(m_path, error->message, m_keptDamaged);
        error = openAndLoad();
    }
    if (error) {
        fail(error->message);
        closeDatabase();
        return;
    }
    prepareWriting();
}

std::optional<KeyValueStore::OpenError> KeyValueStore::openAndLoad()
{
    // Read-write, for the writes that follow once the file has passed the check.
    const int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return error(rc, QStringLiteral("cannot open"));
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // Closing the last connection would otherwise copy the WAL's pages into a file that is
    // about to be kept as it was found.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (auto failed = check())
        return failed;
    return load();
}

std::optional<KeyValueStore::OpenError> KeyValueStore::check()
{
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &statement, nullptr);
    QString problem;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW)
            break;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        const QString line = QString::fromUtf8(text, sqlite3_column_bytes(statement, 0));
        if (line != QLatin1String("ok") && problem.isEmpty())
            problem = line;
    }
    std::optional<OpenError> result;
    if (rc != SQLITE_DONE)
        result = error(rc, QStringLiteral("cannot check"));
    else if (!problem.isEmpty())
        result = OpenError{QStringLiteral("damaged: ") + problem, true};
    sqlite3_finalize(statement);
    return result;
}

std::optional<KeyValueStore::OpenError> KeyValueStore::load()
{
    // A new database has no table yet: nothing to load.
    const std::string exists = std::string("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                           "AND name = '") +
                               tableName + "'";
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(m_db, exists.c_str(), -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        return error(rc, QStringLiteral("cannot read"));

    const std::string select = std::string("SELECT key, value FROM ") + tableName;
    statement = nullptr;
    rc = sqlite3_prepare_v2(m_db, select.c_str(), -1, &statement, nullptr);
    JsonParser &parser = JsonParser::shared();
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW)
            break;
        if (sqlite3_column_type(statement, 0) == SQLITE_NULL)
            continue;
        const auto *keyText = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        const QString key = QString::fromUtf8(keyText, sqlite3_column_bytes(statement, 0));

        const auto *valueText = reinterpret_cast<const char *>(sqlite3_column_text(statement, 1));
        if (!valueText) {
            m_unreadableRows.insert(key);
            continue;
        }
        try {
            const simdjson::dom::element element =
                parser.parse(QByteArrayView(valueText, sqlite3_column_bytes(statement, 1)));
            std::string_view string;
            if (element.get_string().get(string) == simdjson::SUCCESS)
                m_values.insert(key, JsonParser::toQString(string));
            else
                m_values.insert(key, JsonParser::toJsonValue(element));
        } catch (const std::exception &) {
            // Read as absent; the row stays until a write sets it aside.
            m_unreadableRows.insert(key);
        }
    }
    // Taken before finalising, which keeps the code but may reword the message.
    std::optional<OpenError> result;
    if (rc != SQLITE_DONE) {
        // Writing over a table that was only partly read could replace rows never seen.
        result = error(rc, QStringLiteral("cannot read"));
    }
    sqlite3_finalize(statement);
    parser.trim();
    return result;
}

void KeyValueStore::prepareWriting()
{
    // From here on the file is the store's: closing checkpoints the WAL into it again.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // WAL keeps the file consistent through crashes and lets a reader work beside the writer.
    // A file system without WAL support still works in the default journal mode.
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=NORMAL");

    const std::string create = std::string("CREATE TABLE IF NOT EXISTS ") + tableName +
                               " (key TEXT PRIMARY KEY, value TEXT)";
    const std::string upsert =
        std::string("INSERT OR REPLACE INTO ") + tableName + " (key, value) VALUES (?1, ?2)";
    const std::string copyRow = std::string("INSERT OR REPLACE INTO ") + tableName +
                                " (key, value) SELECT ?1, value FROM " + tableName +
                                " WHERE key = ?2";
    if (!execute(create.c_str()) ||
        sqlite3_prepare_v2(m_db, upsert.c_str(), -1, &m_upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(m_db, copyRow.c_str(), -1, &m_copyRow, nullptr) != SQLITE_OK) {
        // What was loaded stays readable in memory.
        fail(QStringLiteral("cannot open: ") + sqliteMessage(m_db));
        closeDatabase();
    }
}

std::optional<QString> KeyValueStore::moveDamagedAside()
{
    // Beside the database, in the order they move: a -wal or -journal file left next to the
    // fresh database would be read into it, so they go first and the database last.
    static constexpr const char *kCompanions[] = {"-wal", "-shm", "-journal"};
    const auto present = [](const QString &path) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    };
    const auto taken = [&](const QString &path) {
        return present(path) ||
               std::any_of(std::begin(kCompanions), std::end(kCompanions), [&](const char *suffix) {
                   return present(path + QLatin1String(suffix));
               });
    };

    const QString base =
        QFileInfo(m_path).dir().filePath(damagedFileName(QDateTime::currentDateTimeUtc()));
    QString target = base;
    for (int n = 2; taken(target); ++n)
        target = base + QLatin1Char('_') + QString::number(n);

    QStringList moved;
    const auto undo = [&] {
        for (const QString &suffix : std::as_const(moved))
            g_rename(target + suffix, m_path + suffix);
    };
    for (const char *suffix : kCompanions) {
        const QString from = m_path + QLatin1String(suffix);
        if (!present(from))
            continue;
        if (!g_rename(from, target + QLatin1String(suffix))) {
            undo();
            return std::nullopt;
        }
        moved.append(QLatin1String(suffix));
    }
    if (!g_rename(m_path, target)) {
        undo();
        return std::nullopt;
    }
    return target;
}

void KeyValueStore::restoreFile(const QString &path, const std::optional<QByteArray> &bytes)
{
    QFile file(path);
    if (!bytes) {
        file.remove();
        return;
    }
    if (file.open(QIODevice::ReadWrite) && file.readAll() != *bytes && file.seek(0) &&
        file.write(*bytes) == bytes->size()) {
        file.resize(bytes->size());
    }
}

KeyValueStore::OpenError KeyValueStore::error(int rc, const QString &what) const
{
    // These say nothing about the file: another process holds a lock, or memory ran short.
    const int primary = rc & 0xff;
    const bool momentary = primary == SQLITE_BUSY || primary == SQLITE_LOCKED ||
                           primary == SQLITE_NOMEM || primary == SQLITE_INTERRUPT;
    return {what + QStringLiteral(": ") + sqliteMessage(m_db), !momentary};
}

QStringList KeyValueStore::keys() const
{
    QStringList result = m_values.keys();
    std::sort(result.begin(), result.end());
    return result;
}

std::optional<QJsonValue> KeyValueStore::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    if (const auto *text = std::get_if<QString>(&*it))
        return QJsonValue(*text);
    if (const auto *produce = std::get_if<Deferred>(&*it))
        return QJsonValue((*produce)());
    return std::get<QJsonValue>(*it);
}

std::optional<QString> KeyValueStore::text(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    if (const auto *text = std::get_if<QString>(&*it))
        return *text;
    if (const auto *produce = std::get_if<Deferred>(&*it))
        return (*produce)();
    return std::nullopt;
}

void KeyValueStore::setValue(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        return;
    if (value.isString())
        store(key, value.toString());
    else
        store(key, value);
}

void KeyValueStore::setText(const QString &key, const QString &text)
{
    store(key, text);
}

void KeyValueStore::setTextLater(const QString &key, std::function<QString()> produce)
{
    if (produce)
        store(key, std::move(produce));
}

std::optional<QString> KeyValueStore::setAside(const QString &key)
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    const QString backup = freeBackupKey(key, {});
    store(backup, *it);
    return backup;
}

void KeyValueStore::store(const QString &key, Value value)
{
    m_values.insert(key, std::move(value));
    m_dirty.insert(key);
    // Without an event loop (a tool, a test) the change waits for flush() or destruction.
    if (m_db && !m_flushTimer.isActive() && QAbstractEventDispatcher::instance(thread()))
        m_flushTimer.start();
}

simdjson::dom::element KeyValueStore::parseText(QStringView text)
{
    // Encoded with room for simdjson's padding, so the parser reads the buffer in place; the
    // parsed document keeps its own copy of every string.
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QByteArray buffer(toUtf8.requiredSpace(text.size()) + qsizetype(simdjson::SIMDJSON_PADDING),
                      Qt::Uninitialized);
    char *end = toUtf8.appendToBuffer(buffer.data(), text);
    std::fill(end, end + simdjson::SIMDJSON_PADDING, '\0');
    return JsonParser::shared().parsePadded(
        QByteArrayView(buffer.constData(), end - buffer.constData()), buffer.size());
}

void KeyValueStore::flush()
{
    m_flushTimer.stop();
    if (!m_db || m_dirty.isEmpty())
        return;
    if (const auto error = writeDirty()) {
        // The keys stay dirty: the next write tries again.
        m_writeFailed = true;
        fail(QStringLiteral("cannot write: ") + *error);
    } else {
        m_dirty.clear();
        m_writeFailed = false;
    }
}

std::optional<QString> KeyValueStore::writeDirty()
{
    if (!execute("BEGIN IMMEDIATE"))
        return sqliteMessage(m_db);

    QList<QPair<QString, QString>> setAside;
    QSet<QString> newKeys;
    std::string encoded;
    QString error;
    bool ok = true;
    for (const QString &key : std::as_const(m_dirty)) {
        const auto it = m_values.find(key);
        if (it == m_values.end())
            continue;
        // Made once: what it captured is let go, and later reads share the text.
        if (const auto *produce = std::get_if<Deferred>(&*it))
            *it = (*produce)();
        const QByteArray keyUtf8 = key.toUtf8();

        if (m_unreadableRows.contains(key)) {
            const QString backup = freeBackupKey(key, newKeys);
            const QByteArray backupUtf8 = backup.toUtf8();
            sqlite3_bind_text(m_copyRow, 1, backupUtf8.constData(), int(backupUtf8.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(m_copyRow, 2, keyUtf8.constData(), int(keyUtf8.size()),
                              SQLITE_TRANSIENT);
            ok = sqlite3_step(m_copyRow) == SQLITE_DONE;
            if (!ok)
                error = sqliteMessage(m_db);
            sqlite3_reset(m_copyRow);
            sqlite3_clear_bindings(m_copyRow);
            if (!ok)
                break;
            setAside.append({key, backup});
            newKeys.insert(backup);
        }

        encode(*it, encoded);
        sqlite3_bind_text(m_upsert, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_TRANSIENT);
        // SQLite refuses a value above its size limit; stepping after a failed bind would
        // store NULL over the old value.
        ok = sqlite3_bind_text64(m_upsert, 2, encoded.data(), sqlite3_uint64(encoded.size()),
                                 SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK &&
             sqlite3_step(m_upsert) == SQLITE_DONE;
        if (!ok)
            error = sqliteMessage(m_db);
        sqlite3_reset(m_upsert);
        sqlite3_clear_bindings(m_upsert);
        if (!ok)
            break;
    }

    if (ok && !execute("COMMIT")) {
        ok = false;
        error = sqliteMessage(m_db);
    }
    if (!ok) {
        execute("ROLLBACK");
        return error;
    }
    for (const auto &[key, backup] : std::as_const(setAside)) {
        m_unreadableRows.remove(key);
        m_unreadableRows.insert(backup);
    }
    return std::nullopt;
}

bool KeyValueStore::execute(const char *sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString KeyValueStore::freeBackupKey(const QString &key, const QSet<QString> &taken) const
{
    const QString base = keys::unreadableBackupKey(key, QDateTime::currentDateTimeUtc());
    QString candidate = base;
    for (int n = 2; m_values.contains(candidate) || m_unreadableRows.contains(candidate) ||
                    taken.contains(candidate);
         ++n) {
        candidate = base + QLatin1Char('_') + QString::number(n);
    }
    return candidate;
}

void KeyValueStore::fail(const QString &what)
{
    // Once per store: a disk that keeps failing must not flood the log.
    if (m_warned)
        return;
    m_warned = true;
    qWarning().noquote()
        << QStringLiteral("Key-value store %1: %2; changes are kept in memory").arg(m_path, what);
}

void KeyValueStore::closeDatabase()
{
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_copyRow);
    m_upsert = nullptr;
    m_copyRow = nullptr;
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

} // namespace nodara
