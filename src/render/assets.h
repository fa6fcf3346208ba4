#pragma once

#include <QtCore/QString>

namespace nodara {

// Where the application's bundled files are: the assets folder the engine was started with.
// Asset names are written as the application knows them ("assets/images/svg/onboard1.svg").
class Assets {
public:
    static void setRoot(const QString &folder);

    // The file of an asset name: a leading "assets/" is the assets folder itself.
    static QString path(const QString &name);

private:
    static QString root();
};

} // namespace nodara
