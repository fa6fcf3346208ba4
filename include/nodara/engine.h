/* The embedding interface between the Nodara host executable, the application module and the
 * native plugin libraries. Plain C so that a host built with another toolchain (the Win32 host)
 * can load a module through it. */
#ifndef NODARA_ENGINE_H
#define NODARA_ENGINE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define NODARA_EXPORT __declspec(dllexport)
#else
#define NODARA_EXPORT __attribute__((visibility("default")))
#endif

typedef struct NodaraEngine NodaraEngine;
typedef struct NodaraViewController NodaraViewController;
typedef struct NodaraView NodaraView;
typedef struct NodaraPluginRegistrar NodaraPluginRegistrar;

/* What the host passes to create an engine; every path is UTF-8. */
typedef struct NodaraEngineProject {
    const char *assets_path;      /* the module's assets folder */
    const char *icu_data_path;    /* optional data file; may be NULL */
    const char *module_path;      /* the application module the engine runs */
    int argument_count;           /* entry arguments, without the program name */
    const char *const *arguments; /* UTF-8 texts */
} NodaraEngineProject;

typedef void (*NodaraVoidCallback)(void *user_data);

/* The operations of the engine, as one table the module hands out. */
typedef struct NodaraEngineApi {
    uint32_t struct_size; /* sizeof(NodaraEngineApi) of the module's build */

    NodaraEngine *(*create_engine)(const NodaraEngineProject *project);
    /* Takes the engine over; NULL on failure (the engine is then destroyed). */
    NodaraViewController *(*create_view_controller)(int width, int height, NodaraEngine *engine);
    NodaraEngine *(*controller_engine)(NodaraViewController *controller);
    NodaraView *(*controller_view)(NodaraViewController *controller);
    /* The view's native window: an HWND on Windows, a QWidget * on Linux. */
    void *(*view_native_window)(NodaraView *view);
    NodaraPluginRegistrar *(*plugin_registrar)(NodaraEngine *engine, const char *plugin_name);
    /* The callback runs once, on the window's thread, after the next frame is drawn. */
    void (*set_next_frame_callback)(NodaraEngine *engine, NodaraVoidCallback callback,
                                    void *user_data);
    void (*force_redraw)(NodaraViewController *controller);
    /* Offers a top-level window message (Windows); returns true and sets *result if handled. */
    bool (*handle_top_level_message)(NodaraViewController *controller, void *window,
                                     unsigned int message, uintptr_t wparam, intptr_t lparam,
                                     intptr_t *result);
    void (*reload_system_fonts)(NodaraEngine *engine);
    /* Dots per inch of a monitor (96 = 100 %); monitor is an HMONITOR on Windows. */
    unsigned int (*monitor_dpi)(void *monitor);
    void (*resync_output_streams)(void);
    void (*destroy_view_controller)(NodaraViewController *controller);
} NodaraEngineApi;

/* The module's one entry point. */
typedef const NodaraEngineApi *(*NodaraEngineApiFunction)(void);
#define NODARA_ENGINE_API_SYMBOL "nodara_engine_api"

/* What a registrar lets a plugin do: offer an implementation of one platform service, named by
 * its interface ("nodara.FileDialogs", "nodara.Launcher"). The pointer stays owned by the plugin
 * library, which lives as long as the process. */
typedef struct NodaraRegistrarApi {
    void (*register_service)(NodaraPluginRegistrar *registrar, const char *interface_name,
                             void *implementation);
} NodaraRegistrarApi;

struct NodaraPluginRegistrar {
    const NodaraRegistrarApi *api;
};

/* Each plugin library's one entry point. */
typedef void (*NodaraPluginRegisterFunction)(NodaraPluginRegistrar *registrar);
#define NODARA_FILE_DIALOGS_PLUGIN_SYMBOL "nodara_file_dialogs_plugin_register"
#define NODARA_FILE_DIALOGS_PLUGIN_NAME "FileDialogsPlugin"
#define NODARA_LAUNCHER_PLUGIN_SYMBOL "nodara_launcher_plugin_register"
#define NODARA_LAUNCHER_PLUGIN_NAME "LauncherPlugin"

#ifdef __cplusplus
}
#endif

#endif /* NODARA_ENGINE_H */
