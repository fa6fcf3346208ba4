#pragma once

#include "platform/file_dialogs.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <optional>

namespace nodara::test {

// File dialogs that answer with a scripted path (or a cancel) and record each request: which
// dialog was asked for ("save", "open", "any" file or "folder"), its title, the file types
// offered, the suggested name and the folder it was to start in.
class FakeFileDialogs final : public FileDialogs {
public:
    struct Request {
        QString kind;
        QString title;
        QList<FileType> types;
        QString suggestedName;
        QString startFolder;
    };

    std::optional<QString> answer;
    // The type a save dialog answers as picked; unset: the one the answer's extension names.
    std::optional<int> answerType;
    // Keeps the answer back until answerNow(), as a dialog the user has not closed yet.
    bool deferred = false;
    QList<Request> requests;

    QStringList kinds() const
    {
        QStringList result;
        for (const Request &request : requests)
            result.append(request.kind);
        return result;
    }

    void answerNow()
    {
        auto done = std::move(m_pending);
        m_pending = nullptr;
        done(answer, typeOfAnswer(requests.last().types));
    }

    void chooseSaveLocation(const QString &title, const QString &startFolder,
                            const QList<FileType> &types, const QString &suggestedName,
                            PathCallback done) override
    {
        record({QStringLiteral("save"), title, types, suggestedName, startFolder},
               [done](std::optional<QString> path, int) { done(path); });
    }
    void chooseSaveLocationAndType(const QString &title, const QString &startFolder,
                                   const QList<FileType> &types, const QString &suggestedName,
                                   TypedPathCallback done) override
    {
        record({QStringLiteral("save"), title, types, suggestedName, startFolder}, std::move(done));
    }
    void chooseFileToOpen(const QString &title, const QString &startFolder,
                          const QList<FileType> &types, PathCallback done) override
    {
        record({QStringLiteral("open"), title, types, QString(), startFolder},
               [done](std::optional<QString> path, int) { done(path); });
    }
    void chooseAnyFile(const QString &title, const QString &startFolder, PathCallback done) override
    {
        record({QStringLiteral("any"), title, {}, QString(), startFolder},
               [done](std::optional<QString> path, int) { done(path); });
    }
    void chooseFolder(const QString &title, const QString &startFolder, PathCallback done) override
    {
        record({QStringLiteral("folder"), title, {}, QString(), startFolder},
               [done](std::optional<QString> path, int) { done(path); });
    }

private:
    void record(const Request &request, TypedPathCallback done)
    {
        requests.append(request);
        if (deferred)
            m_pending = std::move(done);
        else
            done(answer, typeOfAnswer(request.types));
    }
    int typeOfAnswer(const QList<FileType> &types) const
    {
        return answer ? answerType.value_or(typeIndexOf(types, *answer)) : -1;
    }

    TypedPathCallback m_pending;
};

} // namespace nodara::test
