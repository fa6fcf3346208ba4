/*
 * Answers each request for a path with one Qt dialog and a callback that runs later. The choose
 * functions get a hidden dialog from `newDialog`, or from `newSaveDialog` when saving, set its
 * modes and filters, and hand it to `openDialog`, which connects the answer and shows it. They
 * return while the dialog is still open, so the handlers hold their own copies of what they need.
 * The dialog deletes itself on closing, so its pointer must not be kept beyond the `finished`
 * handlers.
 */
#include "qt_file_dialogs.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <memory>
#include <utility>

namespace nodara {

namespace {

// The window the dialog belongs to: the active one, or else the first visible top-level window
// (nothing is active while another program has the focus).
QWidget *parentWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // Popups and tool tips are short-lived, and a dialog is destroyed together with its
        // parent.
        if (window->isVisible() &&
            !(window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip))
            return window;
    }
    return nullptr;
}

// Returns a dialog that is not shown yet. An empty, missing or non-folder `startFolder` falls back
// to the home folder.
QFileDialog *newDialog(const QString &title, const QString &startFolder)
{
    // Without a folder Qt starts in the working directory: the program's own folder.
    auto *dialog = new QFileDialog(parentWindow(), title,
                                   QFileInfo(startFolder).isDir() ? startFolder : QDir::homePath());
    // Qt's own dialog follows the application's dark style and behaves the same everywhere,
    // also under a virtual display in tests.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Qt defers this deletion to the event loop, so the `finished` handlers can still read the
    // dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

// Skips types without extensions: for "All" with none and then "Project" with "nodx", the answer
// is "nodx". When no type has one, the empty result means that no suffix is added.
QString firstExtension(const QList<FileDialogs::FileType> &types)
{
    for (const FileDialogs::FileType &type : types) {
        if (!type.extensions.isEmpty())
            return type.extensions.first();
    }
    return {};
}

} // namespace

// Filter i belongs to type i, and the save functions rely on that order to turn a filter's text
// back into a type. The label "Image" with "png" and "jpg" gives "Image (*.png *.jpg)". Types with
// the same label and extensions give equal texts, and a lookup then finds the first.
QStringList QtFileDialogs::nameFilters(const QList<FileType> &types)
{
    QStringList filters;
    for (const FileType &type : types) {
        QStringList patterns;
        for (const QString &extension : type.extensions)
            patterns.append(QStringLiteral("*.") + extension);
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        // The two-argument `arg` substitutes both in one pass, so a "%2" inside a label stays as
        // it is.
        filters.append(QStringLiteral("%1 (%2)").arg(type.label, patterns.join(QLatin1Char(' '))));
    }
    return filters;
}

void QtFileDialogs::openDialog(QFileDialog *dialog, PathCallback done)
{
    // The dialog is also the context object, so the connection ends with it.
    QObject::connect(
        dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
            const QStringList files = dialog->selectedFiles();
            // Accepting without a usable path counts as cancelling, so `done` is not given an
            // empty path.
            if (result == QDialog::Accepted && !files.isEmpty() && !files.first().isEmpty())
                done(files.first());
            else
                done(std::nullopt);
        });
    // Returns at once; `done` runs later from the event loop.
    dialog->open();
}

QFileDialog *QtFileDialogs::newSaveDialog(const QString &title, const QString &startFolder,
                                          const QList<FileType> &types,
                                          const QString &suggestedName)
{
    QFileDialog *dialog = newDialog(title, startFolder);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user type the name of a file that does not exist yet.
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!types.isEmpty()) {
        dialog->setNameFilters(nameFilters(types));
        // A name typed without an extension gets the chosen type's.
        dialog->setDefaultSuffix(firstExtension(types));
        // Keeps the suffix in step with the filter: with PNG and JPG types, picking the second
        // filter gives index 1 and the suffix "jpg". A type without extensions leaves the previous
        // suffix in place. `types` is captured by copy because the caller's list may be gone by
        // then.
        QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                         [dialog, types](const QString &filter) {
                             const qsizetype index = nameFilters(types).indexOf(filter);
                             if (index >= 0 && !types.at(index).extensions.isEmpty())
                                 dialog->setDefaultSuffix(types.at(index).extensions.first());
                         });
    }
    dialog->selectFile(suggestedName);
    return dialog;
}

void QtFileDialogs::chooseSaveLocation(const QString &title, const QString &startFolder,
                                       const QList<FileType> &types, const QString &suggestedName,
                                       PathCallback done)
{
    openDialog(newSaveDialog(title, startFolder, types, suggestedName), std::move(done));
}

void QtFileDialogs::chooseSaveLocationAndType(const QString &title, const QString &startFolder,
                                              const QList<FileType> &types,
                                              const QString &suggestedName, TypedPathCallback done)
{
    QFileDialog *dialog = newSaveDialog(title, startFolder, types, suggestedName);
    // Read when the dialog finishes, before it is deleted.
    auto chosenType = std::make_shared<int>(-1);
    // Must be connected before `openDialog` connects its own handler: Qt runs handlers in
    // connection order, so the index is stored by the time the path is answered. The two lambdas
    // share it through the pointer.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, types, chosenType] {
        *chosenType = int(nameFilters(types).indexOf(dialog->selectedNameFilter()));
    });
    // A cancelled dialog answers -1 even though a filter was selected.
    openDialog(dialog, [done = std::move(done), chosenType](std::optional<QString> path) {
        done(path, path ? *chosenType : -1);
    });
}

void QtFileDialogs::chooseFileToOpen(const QString &title, const QString &startFolder,
                                     const QList<FileType> &types, PathCallback done)
{
    QFileDialog *dialog = newDialog(title, startFolder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Without types no filter is set, which leaves all files listed.
    if (!types.isEmpty())
        dialog->setNameFilters(nameFilters(types));
    openDialog(dialog, std::move(done));
}

void QtFileDialogs::chooseAnyFile(const QString &title, const QString &startFolder,
                                  PathCallback done)
{
    QFileDialog *dialog = newDialog(title, startFolder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    openDialog(dialog, std::move(done));
}

void QtFileDialogs::chooseFolder(const QString &title, const QString &startFolder,
                                 PathCallback done)
{
    QFileDialog *dialog = newDialog(title, startFolder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    // Qt honours this option only in `Directory` mode.
    dialog->setOption(QFileDialog::ShowDirsOnly);
    openDialog(dialog, std::move(done));
}

} // namespace nodara
