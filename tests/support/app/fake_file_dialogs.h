#pragma once

#include "platform/file_dialogs.h"

#include <QtCore/QStringList>

namespace nodara::test {

// File dialogs that answer with a scripted path (or a cancel) and record the titles asked and
// which of the dialogs was asked for ("chooseAnyFile", "chooseFolder", ...).
class FakeFileDialogs final : public FileDialogs {
public:
    std::optional<QString> answer;
    QStringList titles;
    QStringList calls;

    void chooseSaveLocation(const QString &title, const QList<FileType> &, const QString &,
                            PathCallback done) override
    {
        titles.append(title);
        calls.append(QStringLiteral("chooseSaveLocation"));
        done(answer);
    }
    void chooseFileToOpen(const QString &title, const QList<FileType> &, PathCallback done) override
    {
        titles.append(title);
        calls.append(QStringLiteral("chooseFileToOpen"));
        done(answer);
    }
    void chooseAnyFile(const QString &title, PathCallback done) override
    {
        titles.append(title);
        calls.append(QStringLiteral("chooseAnyFile"));
        done(answer);
    }
    void chooseFolder(const QString &title, PathCallback done) override
    {
        titles.append(title);
        calls.append(QStringLiteral("chooseFolder"));
        done(answer);
    }
};

} // namespace nodara::test
