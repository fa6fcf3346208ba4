#pragma once

#include <QtCore/QLockFile>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace nodara {

// One process per library: two processes writing the same database would each rewrite the
// whole project list and silently drop the other's changes. The first start for a library
// folder listens on a local socket named after that folder, in the user's runtime folder, and
// holds a lock file beside it for as long as it runs; a later start hands its arguments to it
// and ends without opening the library.
class LibraryGuard : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        // This process has the library (or the library cannot be guarded here; see error()).
        taken,
        // Another process has the library and took the arguments.
        handedOver,
        // Another process has the library but did not answer; see error().
        unreachable,
    };

    // `runtimeFolder` holds the socket and its lock; the user's runtime folder when empty.
    explicit LibraryGuard(const QString &libraryFolder, const QString &runtimeFolder = {},
                          QObject *parent = nullptr);
    ~LibraryGuard() override;

    // Takes the library for this process, or hands `arguments` to the process that has it.
    // Blocks for at most the answer timeout while another process is asked.
    Outcome take(const QStringList &arguments);

    // What went wrong, for the user: why the library is not guarded, or not handed over.
    QString error() const { return m_error; }
    // The socket's full path: the runtime folder keeps it per user.
    QString serverPath() const { return m_serverPath; }
    bool isListening() const;

    void setAnswerTimeoutMs(int ms) { m_answerTimeoutMs = ms; }

    // "nodara-" and a hash of the folder's canonical path: short enough for a socket's path.
    static QString serverName(const QString &libraryFolder);

signals:
    // Another start of Nodara for this library handed over its command-line arguments.
    void argumentsReceived(const QStringList &arguments);

private:
    enum class HandOver { done, noServer, noAnswer };

    HandOver handOver(const QStringList &arguments);
    void listen();
    void receive(QLocalSocket *socket);

    QString m_libraryFolder;
    QString m_serverPath;
    QString m_error;
    int m_answerTimeoutMs = 5000;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace nodara
