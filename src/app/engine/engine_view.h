#pragma once

#include <QtWidgets/QWidget>

namespace nodara {

// The engine's view: the widget the host attaches to its window and the application mounts
// its root into. Until then it shows the application's background.
class EngineView : public QWidget {
    Q_OBJECT

public:
    explicit EngineView(QWidget *parent = nullptr);
};

} // namespace nodara
