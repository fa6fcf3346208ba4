/*
 * Registers a factory with Qt that supplies replacement accessible interfaces for plain containers
 * and for the application object. Each replacement builds its list of children anew through one
 * helper whenever Qt asks for the count, a child or an index. Nothing is cached, so an index holds
 * only until a widget or window is shown, hidden, added or removed. Where the factory returns
 * null, Qt goes on to its other sources of interfaces.
 */
#include "shell/accessibility.h"

#include <QtGui/QAccessible>
#include <QtGui/QAccessibleObject>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFocusFrame>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <cstring>

namespace nodara {

namespace {

// The children Qt's own widget interface lists, less the hidden ones.
QList<QWidget *> shownChildren(const QWidget *widget)
{
    QList<QWidget *> result;
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // isHidden() tells of the widget's own hidden state, not its ancestors', so children of a
        // container that is itself off screen are still listed.
        if (!child || child->isWindow() || child->isHidden() ||
            qobject_cast<QFocusFrame *>(child) || qobject_cast<QMenu *>(child))
            continue;
        const QString name = child->objectName();
        if (name == QLatin1String("qt_rubberband") ||
            name == QLatin1String("qt_qmainwindow_extended_splitter") ||
            name == QLatin1String("qt_spinbox_lineedit"))
            continue;
        result.append(child);
    }
    return result;
}

// A plain container: Qt would give it its generic widget interface.
class ContainerAccessible : public QAccessibleWidget {
public:
    explicit ContainerAccessible(QWidget *widget) : QAccessibleWidget(widget) {}

    int childCount() const override { return int(shownChildren(widget()).size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shownChildren(widget());
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // An interface may have no object behind it; the cast then yields null and the answer is
        // -1, as for a widget that is not listed.
        auto *childWidget = qobject_cast<QWidget *>(child->object());
        return childWidget ? int(shownChildren(widget()).indexOf(childWidget)) : -1;
    }
};

// The application's windows, with the pop-ups that are open.
class ApplicationAccessible : public QAccessibleApplication {
public:
    int childCount() const override { return int(windows().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QObjectList list = windows();
        return index >= 0 && index < list.size()
                   ? QAccessible::queryAccessibleInterface(list.at(index))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(windows().indexOf(child->object())) : -1;
    }

private:
    static QObjectList windows()
    {
        QObjectList list;
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
            if (window->type() == Qt::Desktop ||
                (window->type() == Qt::Popup && !window->isVisible()))
                continue;
            // The list holds the roots' objects rather than the windows, because indexOfChild()
            // compares them with child->object().
            if (QAccessibleInterface *root = window->accessibleRoot(); root && root->object())
                list.append(root->object());
        }
        return list;
    }
};

// Our own widgets derived straight from QWidget, and QWidget itself: the ones Qt gives its
// generic interface.
bool isPlainContainer(const QObject *object)
{
    // Climbs past the classes of this namespace and looks at the first one outside it.
    // nodara::Banner leads to QWidget and counts as plain; nodara::AlertDialog leads to QFrame and
    // does not.
    const QMetaObject *meta = object->metaObject();
    while (meta && std::strncmp(meta->className(), "nodara::", 8) == 0)
        meta = meta->superClass();
    return meta == &QWidget::staticMetaObject;
}

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Tested before the widget check below, which would turn the application object away.
    if (object == qApp && className == QLatin1String(qApp->metaObject()->className()))
        return new ApplicationAccessible;
    if (!object || !object->isWidgetType() || !isPlainContainer(object))
        return nullptr;
    // Asked once per class on the way up; the object's own class answers.
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // isWidgetType() was checked above, which the static_cast relies on.
    return new ContainerAccessible(static_cast<QWidget *>(object));
}

} // namespace

void Accessibility::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Qt asks the factory installed last first, so this one comes before those already registered.
    QAccessible::installFactory(&factory);
}

} // namespace nodara
