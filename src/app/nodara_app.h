#pragma once

#include <QtWidgets/QWidget>

namespace nodara {

class Navigator;

// The application root: the dark theme as the only theme, English (United States) as the
// only locale, the navigator that every screen reaches with the routes to the screens, and the
// splash screen first.
class NodaraApp : public QWidget {
    Q_OBJECT

public:
    static QString title() { return QStringLiteral("Nodara"); }

    explicit NodaraApp(QWidget *parent = nullptr);

    // Registers the routes of routes:: on `navigator`, each to its screen.
    static void registerRoutes(Navigator &navigator);

    Navigator &navigator() const { return *m_navigator; }

private:
    Navigator *m_navigator = nullptr;
};

} // namespace nodara
