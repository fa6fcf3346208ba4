#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace nodara {

class Navigator;

// Opens a file named from outside — the start's argument, or one a later start handed over —
// once the dashboard can take it: after the splash and a first start's onboarding, and after
// the user answered for the open editor's unsaved changes. The dashboard's operations decide
// whether the file opens as a library project or comes in as an import.
class FileOpener : public QObject {
    Q_OBJECT

public:
    explicit FileOpener(Navigator &navigator, QObject *parent = nullptr);

    // The file among a start's arguments: the first that is not an option, or the first after
    // "--".
    static std::optional<QString> fileArgument(const QStringList &arguments);
    // The arguments with each file made absolute against this process's working folder, so
    // that a running process in another folder finds the same files.
    static QStringList absoluteArguments(const QStringList &arguments);

    // Opens `path` as soon as a dashboard shows; it replaces a file still waiting.
    void open(const QString &path);
    // The file waiting for the dashboard.
    std::optional<QString> pending() const { return m_pending; }

private:
    void advance();
    void leaveEditorFor(const QString &path);

    QPointer<Navigator> m_navigator;
    std::optional<QString> m_pending;
};

} // namespace nodara
