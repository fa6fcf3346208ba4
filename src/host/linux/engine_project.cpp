/*
 * Derives the asset and module paths from the data folder and lends them to the engine as a plain
 * C structure.
 */
#include "engine_project.h"

namespace nodara {

EngineProject::EngineProject(const QString &dataFolder, const std::vector<std::string> &arguments)
    : m_assetsPath((dataFolder + QStringLiteral("/assets")).toUtf8()),
      m_modulePath((dataFolder + QStringLiteral("/app.so")).toUtf8()), m_arguments(arguments)
{
}

NodaraEngineProject EngineProject::raw() const
{
    m_argumentPointers.clear();
    for (const std::string &argument : m_arguments)
        m_argumentPointers.push_back(argument.c_str());

    NodaraEngineProject project{};
    project.assets_path = m_assetsPath.constData();
    // Qt brings its own Unicode data, so there is no separate ICU data file.
    project.icu_data_path = nullptr;
    project.module_path = m_modulePath.constData();
    project.argument_count = static_cast<int>(m_argumentPointers.size());
    // Taken only after the loop, since push_back may move the array; without arguments the count
    // is 0 and this may be null.
    project.arguments = m_argumentPointers.data();
    return project;
}

} // namespace nodara
