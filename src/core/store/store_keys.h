#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

// Every key the application reads or writes in the key-value store.
namespace nodara::keys {

// A text value: the compact JSON array of the library's projects, in library order.
inline const QString projects = QStringLiteral("projects");
// A text value: the compact JSON array of the node store's working list.
inline const QString nodes = QStringLiteral("nodes");
// The boolean true once the onboarding was finished or skipped.
inline const QString seenOnboarding = QStringLiteral("seen_onboarding");
// A number: the editor side bar's width.
inline const QString sidebarWidth = QStringLiteral("sidebar_width");
inline constexpr double kDefaultSidebarWidth = 240;
// An array of texts: the tag editor's non-empty tags (written, never read).
inline const QString availableTags = QStringLiteral("availableTags");
// A text value: the folder of the last file or folder chosen in a file dialog, where the next
// one starts.
inline const QString lastFolder = QStringLiteral("lastFolder");
// Followed by a project's id: an array of 16 numbers, that project's viewport transform
// column by column.
inline const QString viewportMatrixPrefix = QStringLiteral("viewportMatrix_");

inline QString viewportMatrix(const QString &projectId)
{
    return viewportMatrixPrefix + projectId;
}

// Where a value that could not be read is kept before a write replaces it:
// "<key>_unreadable_<UTC time as yyyyMMddTHHmmssZ>", e.g. "projects_unreadable_20250304T090507Z".
inline const QString unreadableInfix = QStringLiteral("_unreadable_");

// A moment in UTC as "yyyyMMddTHHmmssZ": safe in keys and file names, and sorted by time.
inline QString utcStamp(const QDateTime &when)
{
    return when.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

inline QString unreadableBackupKey(const QString &key, const QDateTime &when)
{
    return key + unreadableInfix + utcStamp(when);
}

} // namespace nodara::keys
