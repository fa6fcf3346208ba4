/*
 * Shows a spinner as a navigator dialog that the user cannot dismiss, over a backdrop that fades
 * in.
 */
#include "shell/busy_indicator.h"

#include "render/theme.h"
#include "shell/double_ring_spinner.h"
#include "shell/modal_barrier.h"
#include "shell/navigator.h"

namespace nodara {

ModalBarrier *BusyIndicator::show()
{
    // Looked up before the ring is created, so the early return leaves no parentless widget
    // behind.
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return nullptr;
    auto *ring = new DoubleRingSpinner(Theme::white, size, lineWidth, turnMs);
    ring->setObjectName(QStringLiteral("BusyIndicator"));
    ring->setAccessibleName(QStringLiteral("Busy"));
    DialogOptions options;
    options.dismissible = false;
    options.barrierColor = Theme::black54;
    options.fadeInMs = backdropFadeMs;
    return navigator->showDialog(ring, std::move(options));
}

} // namespace nodara
