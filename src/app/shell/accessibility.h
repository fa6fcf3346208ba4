#pragma once

namespace nodara {

// Makes what assistive technology sees match what the user sees. Qt lists hidden widgets among
// their container's children (marked invisible) and leaves open pop-ups (menus, drop-down
// lists) out of the application's windows; here a container lists only the children that are
// not hidden, and the application lists its open pop-ups beside its windows.
class Accessibility {
public:
    // Installs the interfaces that do so; once per process, later calls do nothing.
    static void install();
};

} // namespace nodara
