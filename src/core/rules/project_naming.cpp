/*
 * Checks the names typed for projects and derives file names from them; renamedProjectName builds
 * on validateProjectName, while suggestedFileName uses the name as given, without trimming it.
 */
#include "project_naming.h"

#include "model/project_file.h"

namespace nodara {

namespace {

bool isUnsafeInFileName(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'/':
    case u'\\':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
        return true;
    default:
        // Catches tabs and line breaks, among others.
        return c.category() == QChar::Other_Control;
    }
}

} // namespace

std::optional<QString> validateProjectName(const QString &text)
{
    QString name = text.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> renamedProjectName(const QString &text, const QString &currentName)
{
    std::optional<QString> name = validateProjectName(text);
    // Compared after trimming, so "Net " typed over "Net" is no rename, but "net" is one.
    if (!name || *name == currentName)
        return std::nullopt;
    return name;
}

QString suggestedFileName(const QString &projectName)
{
    QString name = projectName;
    // Replaces one character by one and does not merge neighbours: "a/b: c" becomes "a_b__c".
    for (QChar &c : name) {
        if (isUnsafeInFileName(c))
            c = u'_';
    }
    return name + u'.' + QLatin1String(ProjectFile::extension);
}

} // namespace nodara
