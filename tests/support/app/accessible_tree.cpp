/*
 * Flattens the accessibility tree under an object into a list and filters that list for checks.
 * accessibleElements() first delivers queued calls, then has collect() walk the tree.
 * unnamedControls() and invisibleControls() each take a fresh list, keep the roles isControl()
 * accepts and return descriptions ready for a failure message.
 */
#include "support/app/accessible_tree.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaEnum>

namespace nodara::test {

namespace {

void collect(QAccessibleInterface *element, QList<AccessibleElement> &out, int depth)
{
    // An interface turns invalid once its object is gone. The root has depth 0, so elements down
    // to depth 64 are taken; the limit also ends the walk should a tree lead back to itself.
    if (!element || !element->isValid() || depth > 64)
        return;
    // Role, name and state are as they were at the moment of the walk; the object is a bare
    // pointer the list does not own.
    out.append({element->role(), element->text(QAccessible::Name), bool(element->state().invisible),
                element->object()});
    for (int i = 0; i < element->childCount(); ++i)
        collect(element->child(i), out, depth + 1);
}

bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::MenuItem:
    case QAccessible::ListItem:
    case QAccessible::Link:
    case QAccessible::PageTab:
        return true;
    // A list itself ends up here; only its items count as controls.
    default:
        return false;
    }
}

} // namespace

QString AccessibleElement::describe() const
{
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    return QString::fromLatin1(roles.valueToKey(role)) + QStringLiteral(" \"") + name +
           QLatin1Char('"');
}

QList<AccessibleElement> accessibleElements(QObject *root)
{
    // A widget added to a shown layout is shown by a queued call; a screen reader reads the
    // tree once it has run, and the tree leaves hidden widgets out until then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QList<AccessibleElement> elements;
    collect(QAccessible::queryAccessibleInterface(root), elements, 0);
    return elements;
}

QStringList unnamedControls(QObject *root)
{
    QStringList found;
    for (const AccessibleElement &element : accessibleElements(root)) {
        // Trimming makes a name of nothing but spaces count as missing.
        if (!element.invisible && isControl(element.role) && element.name.trimmed().isEmpty())
            found.append(element.describe());
    }
    return found;
}

QStringList invisibleControls(QObject *root)
{
    QStringList found;
    for (const AccessibleElement &element : accessibleElements(root)) {
        if (element.invisible && isControl(element.role))
            found.append(element.describe());
    }
    return found;
}

} // namespace nodara::test
