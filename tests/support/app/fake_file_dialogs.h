#pragma once

#include "platform/file_dialogs.h"

#include <QtCore/QStringList>

namespace nodara::test {

// File dialogs that answer with a scripted path (or a cancel) and record the titles asked, the
// folders they were to start in, and which of the dialogs was asked for ("chooseAnyFile",
// "chooseFolder", ...).
class FakeFileDialogs final : public FileDialogs {
public:
    std::optional<QString> answer;
    QStringList titles;
    QStringList calls;
    QStringList startFolders;

    void chooseSaveLocation(const QString &title, const QString &startFolder,
                            const QList<FileType> &, const QString &, PathCallback done) override
    {
        record(QStringLiteral("chooseSaveLocation"), title, startFolder, done);
    }
    void chooseFileToOpen(const QString &title, const QString &startFolder, const QList<FileType> &,
                          PathCallback done) override
    {
        record(QStringLiteral("chooseFileToOpen"), title, startFolder, done);
    }
    void chooseAnyFile(const QString &title, const QString &startFolder, PathCallback done) override
    {
        record(QStringLiteral("chooseAnyFile"), title, startFolder, done);
    }
    void chooseFolder(const QString &title, const QString &startFolder, PathCallback done) override
    {
        record(QStringLiteral("chooseFolder"), title, startFolder, done);
    }

private:
    void record(const QString &call, const QString &title, const QString &startFolder,
                const PathCallback &done)
    {
        titles.append(title);
        calls.append(call);
        startFolders.append(startFolder);
        done(answer);
    }
};

} // namespace nodara::test
