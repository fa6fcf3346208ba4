#include "engine_project.h"

#include "wide_text.h"

namespace nodara {

EngineProject::EngineProject(const std::wstring &dataFolder,
                             const std::vector<std::string> &arguments)
    : m_assetsPath(utf8(dataFolder + L"\\assets")), m_modulePath(dataFolder + L"\\app.dll"),
      m_modulePathUtf8(utf8(m_modulePath)), m_arguments(arguments)
{
}

NodaraEngineProject EngineProject::raw() const
{
    m_argumentPointers.clear();
    for (const std::string &argument : m_arguments)
        m_argumentPointers.push_back(argument.c_str());

    NodaraEngineProject project{};
    project.assets_path = m_assetsPath.c_str();
    // The module's UI toolkit brings its own Unicode data, so there is no separate ICU file.
    project.icu_data_path = nullptr;
    project.module_path = m_modulePathUtf8.c_str();
    project.argument_count = static_cast<int>(m_argumentPointers.size());
    project.arguments = m_argumentPointers.data();
    return project;
}

} // namespace nodara
