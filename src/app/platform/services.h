#pragma once

class QWidget;

namespace nodara {

class FileDialogs;
class Launcher;
class WindowManager;

// The lookup of the platform services: the host's plugins (or tests) register implementations,
// screens ask for them here. Each getter returns nullptr while nothing is registered.
class Services {
public:
    static FileDialogs *fileDialogs();
    static Launcher *launcher();
    static WindowManager *windowManager();

    // Each setter replaces the current implementation; nullptr removes it. The caller keeps
    // ownership and must outlive its registration.
    static void setFileDialogs(FileDialogs *implementation);
    static void setLauncher(Launcher *implementation);
    static void setWindowManager(WindowManager *implementation);

    // Registers an implementation by its interface name (services::fileDialogs,
    // services::launcher), as plugins offer it through a registrar. Returns false for an
    // unknown name or a null name, which leaves every service as it was.
    static bool registerService(const char *interfaceName, void *implementation);

    // Removes every registration.
    static void clear();
};

} // namespace nodara
