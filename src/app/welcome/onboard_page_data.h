#pragma once

#include <QtCore/QString>

namespace nodara {

// One onboarding page: its title, its description and its illustration's asset name.
struct _OnboardPageData {
    QString title;
    QString description;
    QString image;
};

} // namespace nodara
