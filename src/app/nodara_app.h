#pragma once

#include <QtWidgets/QWidget>

namespace nodara {

class FileOpener;
class Navigator;

// The application root: the dark theme as the only theme, English (United States) as the
// only locale, the navigator that every screen reaches with the routes to the screens, the
// splash screen first, and the routing of files named from outside.
class NodaraApp : public QWidget {
    Q_OBJECT

public:
    static QString title() { return QStringLiteral("Nodara"); }

    explicit NodaraApp(QWidget *parent = nullptr);

    // Registers the routes of routes:: on `navigator`, each to its screen.
    static void registerRoutes(Navigator &navigator);

    Navigator &navigator() const { return *m_navigator; }

    // Opens a file named from outside (the command line, a later start) once the dashboard
    // can take it; see FileOpener.
    void openFile(const QString &path);
    FileOpener &fileOpener() const { return *m_fileOpener; }

private:
    Navigator *m_navigator = nullptr;
    FileOpener *m_fileOpener = nullptr;
};

} // namespace nodara
