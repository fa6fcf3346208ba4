#pragma once

#include "project_model.h"

#include <QtCore/QList>

namespace nodara {

// The project store's state: the library in order.
struct ProjectState {
    QList<ProjectModel> projects;

    friend bool operator==(const ProjectState &, const ProjectState &) = default;
};

} // namespace nodara
