#pragma once

#include "common/point.h"
#include "common/size.h"

#include <windows.h>

#include <string>

namespace nodara {

// A top-level Win32 window that can host one child window as its content, scaled for the DPI of
// the monitor it opens on. Everything runs on the thread that runs the message loop.
class Win32Window {
public:
    // Dots per inch of a monitor (96 = 100 %); 0 when unknown.
    using MonitorDpiFunction = unsigned (*)(void *monitor);

    explicit Win32Window(MonitorDpiFunction monitorDpi);
    virtual ~Win32Window();

    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the hidden window with `title` at `origin` and `size` in logical pixels (96 per
    // inch), scaled by the DPI of the monitor nearest to `origin`, and applies the system's
    // light or dark theme. Returns OnWindowCreated()'s verdict, or false if the window cannot be
    // made.
    bool CreateHostWindow(const std::wstring &title, const host::Point &origin,
                          const host::Size &size);

    // Shows the window in its normal state; returns whether it was visible before.
    bool ShowHostWindow();

    // Ends the window (OnWindowDestroyed first) and unregisters the window class once no
    // Win32Window is left.
    void DestroyHostWindow();

    // Makes `content` a child filling the client area, with the keyboard focus.
    void AttachContent(HWND content);

    // Whether destroying the window ends the message loop.
    void SetQuitWhenClosed(bool quitWhenClosed);

    RECT ClientArea() const;
    HWND handle() const { return m_window; }

protected:
    // Handles the messages this window reacts to; everything else goes to DefWindowProc.
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // Called once the window exists; a false result makes CreateHostWindow fail.
    virtual bool OnWindowCreated();

    // Called before the window is destroyed.
    virtual void OnWindowDestroyed();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam);

    MonitorDpiFunction m_monitorDpi;
    HWND m_window = nullptr;
    HWND m_content = nullptr;
    bool m_quitWhenClosed = false;
};

} // namespace nodara
