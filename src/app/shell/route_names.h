#pragma once

#include <QtCore/QString>

// The names of the navigator's routes. NodaraApp registers a screen under each; a screen asks
// for the next one by name, so that no screen constructs another.
namespace nodara::routes {

inline const QString splash = QStringLiteral("splash");
inline const QString onboarding = QStringLiteral("onboarding");
inline const QString dashboard = QStringLiteral("dashboard");
// Takes the ProjectModel to open as its argument.
inline const QString editor = QStringLiteral("editor");
// The same with work restored from the project's recovery copy: it opens as unsaved.
inline const QString recoveredEditor = QStringLiteral("recoveredEditor");
// The same for the tutorial project: its nodes arrive one by one once the editor is up.
inline const QString tutorialEditor = QStringLiteral("tutorialEditor");

} // namespace nodara::routes
