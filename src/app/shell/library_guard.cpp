#include "shell/library_guard.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDataStream>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

namespace nodara {

namespace {

// Opens every message, so that a stray client's bytes are never read as arguments.
constexpr quint32 kMagic = 0x4e445241;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// The first process's answer once it has the arguments.
constexpr char kAnswer = 'k';
// Between two tries while another start is between taking the lock and listening.
constexpr int kRetryMs = 50;
// Enough of the hash to tell folders apart; the socket's path must stay short.
constexpr int kHashHexDigits = 32;

} // namespace

LibraryGuard::LibraryGuard(const QString &libraryFolder, const QString &runtimeFolder,
                           QObject *parent)
    : QObject(parent), m_libraryFolder(libraryFolder)
{
    // Made now, so that its canonical path is the same for the first start and the later ones.
    QDir().mkpath(libraryFolder);
    const QString runtime = runtimeFolder.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                : runtimeFolder;
    if (!runtime.isEmpty())
        m_serverPath = QDir(runtime).filePath(serverName(libraryFolder));
}

LibraryGuard::~LibraryGuard()
{
    // The socket goes before the lock: a start that finds the lock free finds no socket.
    delete m_server;
    m_lock.reset();
}

QString LibraryGuard::serverName(const QString &libraryFolder)
{
    const QFileInfo info(libraryFolder);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(info.absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("nodara-") + QString::fromLatin1(hash.toHex().left(kHashHexDigits));
}

bool LibraryGuard::isListening() const
{
    return m_server && m_server->isListening();
}

LibraryGuard::Outcome LibraryGuard::take(const QStringList &arguments)
{
    if (m_serverPath.isEmpty()) {
        m_error = QStringLiteral("there is no runtime folder, so a second start of Nodara for "
                                 "the library in %1 cannot be told apart")
                      .arg(QDir::toNativeSeparators(m_libraryFolder));
        return Outcome::taken;
    }
    m_lock = std::make_unique<QLockFile>(m_serverPath + QStringLiteral(".lock"));
    // Held for as long as this process runs: only the lock of a process that ended is stale,
    // never one that is merely old.
    m_lock->setStaleLockTime(0);

    const QDeadlineTimer deadline(m_answerTimeoutMs);
    for (;;) {
        switch (handOver(arguments)) {
        case HandOver::done:
            return Outcome::handedOver;
        case HandOver::noAnswer:
            m_error = QStringLiteral("Nodara is already running for the library in %1 but did "
                                     "not answer; this start ends without opening it")
                          .arg(QDir::toNativeSeparators(m_libraryFolder));
            return Outcome::unreachable;
        case HandOver::noServer:
            break;
        }
        if (m_lock->tryLock(0)) {
            listen();
            return Outcome::taken;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            m_error = QStringLiteral("cannot create the lock file %1, so a second start of "
                                     "Nodara for this library cannot be told apart")
                          .arg(QDir::toNativeSeparators(m_lock->fileName()));
            m_lock.reset();
            return Outcome::taken;
        }
        // Another process holds the lock: it is about to listen, or it lost its socket.
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("Nodara is already running for the library in %1 but "
                                     "cannot be reached; this start ends without opening it")
                          .arg(QDir::toNativeSeparators(m_libraryFolder));
            return Outcome::unreachable;
        }
        QThread::msleep(kRetryMs);
    }
}

LibraryGuard::HandOver LibraryGuard::handOver(const QStringList &arguments)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverPath);
    // Refused at once when nobody listens, even where the socket file was left behind.
    if (!socket.waitForConnected(m_answerTimeoutMs))
        return HandOver::noServer;

    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << arguments;
    socket.write(message);

    const QDeadlineTimer deadline(m_answerTimeoutMs);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(deadline.remainingTime())) {
    }
    while (socket.bytesAvailable() < 1 && socket.waitForReadyRead(deadline.remainingTime())) {
    }
    char answer = 0;
    if (socket.bytesAvailable() >= 1 && socket.getChar(&answer) && answer == kAnswer)
        return HandOver::done;
    return HandOver::noAnswer;
}

void LibraryGuard::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
            receive(socket);
        }
    });
    // The lock was free, so a socket file there was left by a process that ended.
    QLocalServer::removeServer(m_serverPath);
    if (!m_server->listen(m_serverPath)) {
        m_error = QStringLiteral("cannot listen on %1 (%2), so a second start of Nodara for "
                                 "this library cannot reach this one")
                      .arg(QDir::toNativeSeparators(m_serverPath), m_server->errorString());
    }
}

void LibraryGuard::receive(QLocalSocket *socket)
{
    QDataStream in(socket);
    in.setVersion(kStreamVersion);
    in.startTransaction();
    quint32 magic = 0;
    in >> magic;
    if (in.status() == QDataStream::ReadPastEnd) {
        in.rollbackTransaction();
        return;
    }
    if (magic != kMagic) {
        in.abortTransaction();
        socket->abort();
        return;
    }
    QStringList arguments;
    in >> arguments;
    if (!in.commitTransaction()) {
        // The rest is still on its way, unless what came cannot be read.
        if (in.status() != QDataStream::ReadPastEnd)
            socket->abort();
        return;
    }
    socket->putChar(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    emit argumentsReceived(arguments);
}

} // namespace nodara
