// One process per library, played by several guards in one process: the first takes the
// library, later ones hand their arguments over (from a thread of their own, as the first
// answers from the event loop).

#include "shell/library_guard.h"

#include "support/app/app_test.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalServer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

using namespace nodara;
using nodara::test::waitFor;

namespace {

class LibraryGuardTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_library.isValid() && m_runtime.isValid()); }

    // Runs a later start's take() on a thread of its own while this thread's event loop lets
    // the first one answer.
    std::optional<LibraryGuard::Outcome> takeFromAnotherThread(const QStringList &arguments)
    {
        std::atomic<bool> done = false;
        std::optional<LibraryGuard::Outcome> outcome;
        std::thread later([&] {
            LibraryGuard guard(m_library.path(), m_runtime.path());
            outcome = guard.take(arguments);
            done = true;
        });
        const bool finished = waitFor([&] { return done.load(); }, 20000);
        later.join();
        EXPECT_TRUE(finished);
        return outcome;
    }

    QString serverPath() const
    {
        return QDir(m_runtime.path()).filePath(LibraryGuard::serverName(m_library.path()));
    }

    QTemporaryDir m_library;
    QTemporaryDir m_runtime;
};

TEST_F(LibraryGuardTest, LaterStartHandsItsArgumentsToTheFirst)
{
    auto first = std::make_unique<LibraryGuard>(m_library.path(), m_runtime.path());
    ASSERT_EQ(first->take({QStringLiteral("nodara")}), LibraryGuard::Outcome::taken);
    EXPECT_TRUE(first->isListening());
    EXPECT_EQ(first->serverPath(), serverPath());
    QList<QStringList> received;
    QObject::connect(first.get(), &LibraryGuard::argumentsReceived,
                     [&](const QStringList &arguments) { received.append(arguments); });

    const QStringList arguments{QStringLiteral("nodara"), QStringLiteral("/home/ü/map one.nodx"),
                                QString()};
    EXPECT_EQ(takeFromAnotherThread(arguments), LibraryGuard::Outcome::handedOver);
    EXPECT_EQ(takeFromAnotherThread({QStringLiteral("again")}), LibraryGuard::Outcome::handedOver);
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received.first(), arguments);
    EXPECT_EQ(received.last(), QStringList{QStringLiteral("again")});
    EXPECT_TRUE(first->isListening());

    // Once the first has ended, the next start has the library.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(serverPath()));
    LibraryGuard next(m_library.path(), m_runtime.path());
    EXPECT_EQ(next.take({}), LibraryGuard::Outcome::taken);
    EXPECT_TRUE(next.isListening());
}

// Leaves the socket file of a server that ended without removing it, as a killed process does.
void leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    ASSERT_LT(size_t(encoded.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
}

// Leaves a lock file in Qt's own format whose process has ended.
void leaveStaleLock(const QString &path)
{
    QByteArray content;
    {
        QLockFile lock(path);
        ASSERT_TRUE(lock.tryLock(0));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        content = file.readAll();
    }
    const QByteArray ownPid = QByteArray::number(qint64(::getpid()));
    ASSERT_TRUE(content.startsWith(ownPid + '\n')) << content.toStdString();
    // Beyond any process id the system hands out.
    content.replace(0, ownPid.size(), "2147483000");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST_F(LibraryGuardTest, SocketAndLockLeftByAKilledProcessAreTakenOver)
{
    leaveStaleSocket(serverPath());
    leaveStaleLock(serverPath() + QStringLiteral(".lock"));

    LibraryGuard first(m_library.path(), m_runtime.path());
    first.setAnswerTimeoutMs(300);
    ASSERT_EQ(first.take({}), LibraryGuard::Outcome::taken);
    EXPECT_TRUE(first.error().isEmpty()) << first.error().toStdString();
    EXPECT_TRUE(first.isListening());

    QStringList received;
    QObject::connect(&first, &LibraryGuard::argumentsReceived,
                     [&](const QStringList &arguments) { received = arguments; });
    EXPECT_EQ(takeFromAnotherThread({QStringLiteral("x.nodx")}), LibraryGuard::Outcome::handedOver);
    EXPECT_TRUE(waitFor([&] { return received == QStringList{QStringLiteral("x.nodx")}; }));
}

TEST_F(LibraryGuardTest, FirstThatCannotBeReachedIsNeitherTakenOverNorReplaced)
{
    struct Case {
        const char *name;
        // Makes a first process that holds the library in a way that cannot answer; returns
        // what keeps it alive.
        std::function<std::shared_ptr<QObject>(const QString &serverPath)> hold;
    };
    const Case cases[] = {
        {"listens but never reads",
         [](const QString &path) {
             auto server = std::make_shared<QLocalServer>();
             EXPECT_TRUE(server->listen(path));
             return std::static_pointer_cast<QObject>(server);
         }},
        {"holds the lock but lost its socket",
         [](const QString &path) {
             auto holder = std::make_shared<QObject>();
             auto *lock = new QLockFile(path + QStringLiteral(".lock"));
             EXPECT_TRUE(lock->tryLock(0));
             QObject::connect(holder.get(), &QObject::destroyed, [lock] { delete lock; });
             return holder;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<QObject> first = c.hold(serverPath());
        const bool hadSocket = QFileInfo::exists(serverPath());

        LibraryGuard later(m_library.path(), m_runtime.path());
        later.setAnswerTimeoutMs(300);
        // On this thread: nothing answers while it waits.
        EXPECT_EQ(later.take({QStringLiteral("a.nodx")}), LibraryGuard::Outcome::unreachable);
        EXPECT_TRUE(later.error().contains(QDir::toNativeSeparators(m_library.path())))
            << later.error().toStdString();
        EXPECT_FALSE(later.isListening());
        EXPECT_EQ(QFileInfo::exists(serverPath()), hadSocket) << "the first's socket is kept";
    }
}

TEST_F(LibraryGuardTest, NameFollowsTheFolderNotTheWayItIsWritten)
{
    const QString folder = m_library.path();
    const QString name = LibraryGuard::serverName(folder);
    EXPECT_TRUE(name.startsWith(QStringLiteral("nodara-")));
    ASSERT_TRUE(QFile::link(folder, m_runtime.filePath(QStringLiteral("link"))));
    EXPECT_EQ(LibraryGuard::serverName(folder + QStringLiteral("/")), name);
    EXPECT_EQ(LibraryGuard::serverName(m_runtime.filePath(QStringLiteral("link"))), name);
    EXPECT_NE(LibraryGuard::serverName(m_runtime.path()), name);
}

} // namespace
