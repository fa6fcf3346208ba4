#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QAccessible>
#include <QtWidgets/QWidget>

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
// A T under `root` whose accessible name is `name`, shown or hidden: for checking that a control
// a screen reader cannot reach yet is there, hidden. Null when there is none.
template <typename T> T *findNamed(QObject *root, const QString &name)
{
    if (T *shown = findAccessible<T>(root, name))
        return shown;
    for (T *candidate : root->findChildren<T *>()) {
        if (candidate->accessibleName() == name)
            return candidate;
    }
    return nullptr;
}
// Whether the widget, or a parent of it below `root`, was hidden on purpose. A widget just added
// to a shown parent, which the event loop has yet to show, was not.
inline bool hiddenOnPurpose(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *w = widget; w && w != root; w = w->parentWidget()) {
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return true;
    }
    return false;
}

// Every such control under `root` not hidden on purpose, in tree order, each once: rows of a
// list that is being rebuilt count only while they are part of it.
template <typename T> QList<T *> shownAccessible(QWidget *root, const QString &name)
{
    QList<T *> found;
    for (const AccessibleElement &element : accessibleElements(root)) {
        T *object = element.name == name ? qobject_cast<T *>(element.object) : nullptr;
        if (object && !hiddenOnPurpose(object, root) && !found.contains(object))
            found.append(object);
    }
    return found;
}

} // namespace nodara::test
