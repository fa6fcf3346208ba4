#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QAccessible>

namespace nodara::test {

// One element of the accessibility tree, as assistive technology sees it.
struct AccessibleElement {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    bool invisible = false;
    // The object the element stands for (for an item of a list, the list).
    QObject *object = nullptr;
    // "button \"Open\"": for failure messages.
    QString describe() const;
};

// The elements under `root` (itself included), depth first, as a screen reader walks them.
QList<AccessibleElement> accessibleElements(QObject *root);

// The elements a user acts on (buttons, fields, lists, their items, ...) that have no name.
QStringList unnamedControls(QObject *root);
// The controls that are in the tree although they cannot be seen.
QStringList invisibleControls(QObject *root);

// The first element under `root`, depth first, with the name whose object is a T: a control
// found the way a screen reader user finds it. Null when there is none.
template <typename T> T *findAccessible(QObject *root, const QString &name)
{
    for (const AccessibleElement &element : accessibleElements(root)) {
        if (element.name == name) {
            if (T *found = qobject_cast<T *>(element.object))
                return found;
        }
    }
    return nullptr;
}
// Every such element's object, in tree order, each once.
template <typename T> QList<T *> findAllAccessible(QObject *root, const QString &name)
{
    QList<T *> found;
    for (const AccessibleElement &element : accessibleElements(root)) {
        T *object = element.name == name ? qobject_cast<T *>(element.object) : nullptr;
        if (object && !found.contains(object))
            found.append(object);
    }
    return found;
}

} // namespace nodara::test
