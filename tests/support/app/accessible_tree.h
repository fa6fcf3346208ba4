#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QAccessible>

class QObject;

namespace nodara::test {

// One element of the accessibility tree, as assistive technology sees it.
struct AccessibleElement {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    bool invisible = false;
    // "button \"Open\"": for failure messages.
    QString describe() const;
};

// The elements under `root` (itself included), depth first, as a screen reader walks them.
QList<AccessibleElement> accessibleElements(QObject *root);

// The elements a user acts on (buttons, fields, lists, their items, ...) that have no name.
QStringList unnamedControls(QObject *root);
// The controls that are in the tree although they cannot be seen.
QStringList invisibleControls(QObject *root);

} // namespace nodara::test
