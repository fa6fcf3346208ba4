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

// The application's entry `main`, run by the engine once its view is attached: takes the
// library in `keyValueFolder` (the documents folder when empty) for this process, loads its
// key-value store before anything else, sets the window's minimum size and mounts NodaraApp
// filling `view`. Arguments that a later start hands over raise the window and come out of
// the running application's library guard.
// When another process runs the library, nothing is opened or mounted: the arguments were
// handed to it, or it could not be reached and a warning says so. The result is then nullptr
// and `*exitCode` (when given) 0 or 1, the code to end the process with.
std::unique_ptr<RunningApplication> runApplicationMain(QWidget *view, const QStringList &arguments,
                                                       const QString &keyValueFolder = {},
                                                       int *exitCode = nullptr);

// Brings the current top-level window to the front, out of the minimised state, and makes it
// the active window.
void raiseWindow();

// Gives the current top-level window, if the window manager knows one, its minimum size.
void configureWindow();

} // namespace nodara
