#include "file_opener.h"

#include "dashboard/home_screen.h"
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "shell/navigator.h"
#include "shell/route_names.h"

#include <QtCore/QDir>

#include <utility>

namespace nodara {

namespace {

const QString kEndOfOptions = QStringLiteral("--");

// Which arguments name files: those not empty and not options, and after "--" every one that is
// not empty, so that a file whose name starts with "-" can be opened too.
QList<bool> namesFiles(const QStringList &arguments)
{
    QList<bool> files;
    files.reserve(arguments.size());
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        const bool ends = !optionsEnded && argument == kEndOfOptions;
        files.append(!ends && !argument.isEmpty() && (optionsEnded || !argument.startsWith(u'-')));
        optionsEnded = optionsEnded || ends;
    }
    return files;
}

} // namespace

FileOpener::FileOpener(Navigator &navigator, QObject *parent)
    : QObject(parent), m_navigator(&navigator)
{
    // Queued: the screen or dialog that caused the signal has settled when the file goes on.
    connect(&navigator, &Navigator::currentScreenChanged, this, &FileOpener::advance,
            Qt::QueuedConnection);
    connect(&navigator, &Navigator::dialogClosed, this, &FileOpener::advance, Qt::QueuedConnection);
}

std::optional<QString> FileOpener::fileArgument(const QStringList &arguments)
{
    const QList<bool> files = namesFiles(arguments);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (files[i])
            return arguments[i];
    }
    return std::nullopt;
}

QStringList FileOpener::absoluteArguments(const QStringList &arguments)
{
    QStringList result;
    result.reserve(arguments.size());
    const QDir current = QDir::current();
    const QList<bool> files = namesFiles(arguments);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        result.append(files[i] ? QDir::cleanPath(current.absoluteFilePath(arguments[i]))
                               : arguments[i]);
    }
    return result;
}

void FileOpener::open(const QString &path)
{
    m_pending = path;
    advance();
}

void FileOpener::advance()
{
    if (!m_pending || !m_navigator)
        return;
    QWidget *screen = m_navigator->currentScreen();
    if (auto *home = qobject_cast<HomeScreen *>(screen)) {
        // A dialog over the dashboard (a flow under way, a question) finishes first.
        if (m_navigator->isDialogOpen())
            return;
        home->operations().openFile(*std::exchange(m_pending, std::nullopt));
        return;
    }
    auto *editor = qobject_cast<MainScreen *>(screen);
    // The splash and the onboarding come first: the file waits for the dashboard.
    if (!editor)
        return;
    if (editor->isSaving()) {
        connect(editor, &MainScreen::saveEnded, this, &FileOpener::advance,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    const QString path = *std::exchange(m_pending, std::nullopt);
    if (!editor->document()->isModified()) {
        leaveEditorFor(path);
        return;
    }
    // "Cancel" drops the file; the other answers leave the editor once they let it go.
    const QPointer<FileOpener> self(this);
    editor->askBeforeClosingWindow([self, path] {
        if (self)
            self->leaveEditorFor(path);
    });
}

void FileOpener::leaveEditorFor(const QString &path)
{
    if (!m_navigator)
        return;
    while (m_navigator->isDialogOpen() && m_navigator->closeTopDialog()) {
    }
    m_pending = path;
    m_navigator->replaceAll(routes::dashboard, {},
                            ScreenTransition::fade(MainScreen::exitTransitionMs));
}

} // namespace nodara
