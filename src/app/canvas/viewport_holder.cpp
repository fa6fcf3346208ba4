/*
 * Stores the transform before emitting changed(), so a slot that reads value() sees the new one.
 */
#include "canvas/viewport_holder.h"

namespace nodara {

ViewportHolder::ViewportHolder(QObject *parent) : QObject(parent) {}

void ViewportHolder::setValue(const ViewportTransform &value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit changed();
}

} // namespace nodara
