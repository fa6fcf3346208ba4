/*
 * Offers three buttons that all end in finish(), which closes the picker with a QVariant holding
 * the path or with an invalid one. The file dialogs answer through a callback, and open() turns
 * the closing result into a call of the opener's function.
 */
#include "dialogs/file_or_folder_picker.h"

#include "platform/file_chooser.h"
#include "shell/navigator.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>

namespace nodara {

FileOrFolderPicker::FileOrFolderPicker(QWidget *parent)
    : AlertDialog(QStringLiteral("Link a File / Folder"), parent)
{
    m_pickFile = addAction(QStringLiteral("Pick File"));
    m_pickFolder = addAction(QStringLiteral("Pick Folder"));
    m_cancel = addAction(QStringLiteral("Cancel"));

    // The platform dialogs may answer after this picker was dismissed: then nothing happens.
    const auto answer = [picker = QPointer<FileOrFolderPicker>(this)](std::optional<QString> path) {
        // The QPointer turns null when the picker is deleted, so a late answer never reaches a
        // dead object.
        if (picker)
            picker->finish(path);
    };
    connect(m_pickFile, &QPushButton::clicked, this, [this, answer] {
        // When the chooser returns false the picker closes at once with no path, instead of
        // waiting for an answer.
        if (!FileChooser::chooseAnyFile(QStringLiteral("Pick File"), answer))
            finish(std::nullopt);
    });
    connect(m_pickFolder, &QPushButton::clicked, this, [this, answer] {
        if (!FileChooser::chooseFolder(QStringLiteral("Pick Folder"), answer))
            finish(std::nullopt);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
}

void FileOrFolderPicker::finish(const std::optional<QString> &path)
{
    Navigator::closeDialog(this, path ? QVariant(*path) : QVariant());
}

FileOrFolderPicker *FileOrFolderPicker::open(std::function<void(const QString &)> picked)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return nullptr;
    auto *picker = new FileOrFolderPicker;
    DialogOptions options;
    options.onClosed = [picked = std::move(picked)](const QVariant &result) {
        // Only a string result counts as a choice; the invalid QVariant from a cancel or a
        // dismissal is dropped here.
        if (result.typeId() == QMetaType::QString && picked)
            picked(result.toString());
    };
    navigator->showDialog(picker, std::move(options));
    return picker;
}

} // namespace nodara
