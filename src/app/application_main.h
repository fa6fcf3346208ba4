#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QWidget;

namespace nodara {

class RunningApplication;

// The smallest size of the application's window.
inline constexpr QSize kMinimumWindowSize{1000, 700};

// The application's entry `main`, run by the engine once its view is attached: loads the
// key-value store (from `keyValueFolder`, the documents folder when empty) before anything
// else, sets the window's minimum size and mounts NodaraApp filling `view`. The arguments are
// accepted and ignored.
std::unique_ptr<RunningApplication> runApplicationMain(QWidget *view, const QStringList &arguments,
                                                       const QString &keyValueFolder = {});

// Gives the current top-level window, if the window manager knows one, its minimum size.
void configureWindow();

} // namespace nodara
