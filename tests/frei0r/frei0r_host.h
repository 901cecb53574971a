// A frei0r host as MLT and GStreamer are one: dlopen a plug-in file and
// resolve its calls by name.
#ifndef MORVEX_TESTS_FREI0R_FREI0R_HOST_H
#define MORVEX_TESTS_FREI0R_FREI0R_HOST_H

#include <dlfcn.h>

#include <string>

extern "C" {
#include <frei0r.h>
}

namespace morvex_test {

// Loads a plug-in library and holds its entry points as typed function pointers, null until
// resolved. Open fills them in and has to return true before a caller uses one. The library stays
// loaded for as long as the object lives, so no pointer or plug-in instance may be used after it.
struct Frei0rPlugin {
    void* library = nullptr;
    int (*init)() = nullptr;
    void (*deinit)() = nullptr;
    void (*get_plugin_info)(f0r_plugin_info_t*) = nullptr;
    void (*get_param_info)(f0r_param_info_t*, int) = nullptr;
    f0r_instance_t (*construct)(unsigned, unsigned) = nullptr;
    void (*destruct)(f0r_instance_t) = nullptr;
    void (*set_param_value)(f0r_instance_t, f0r_param_t, int) = nullptr;
    void (*get_param_value)(f0r_instance_t, f0r_param_t, int) = nullptr;
    void (*update)(f0r_instance_t, double, const uint32_t*, uint32_t*) = nullptr;
    void (*update2)(f0r_instance_t, double, const uint32_t*, const uint32_t*, const uint32_t*, uint32_t*) = nullptr;

    // Every call resolved; false (and `error` set) otherwise.
    bool Open(const std::string& path, std::string* error)
    {
        // RTLD_NOW makes an unresolved symbol fail here, not in a later call; RTLD_LOCAL keeps the
        // f0r_ names, the same in each plug-in, from binding across libraries.
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            *error = dlerror();
            return false;
        }
        // The chain stops at the first missing name: later pointers stay null, and the library
        // stays open until destruction.
        return Resolve("f0r_init", &init, error) && Resolve("f0r_deinit", &deinit, error) &&
               Resolve("f0r_get_plugin_info", &get_plugin_info, error) &&
               Resolve("f0r_get_param_info", &get_param_info, error) &&
               Resolve("f0r_construct", &construct, error) && Resolve("f0r_destruct", &destruct, error) &&
               Resolve("f0r_set_param_value", &set_param_value, error) &&
               Resolve("f0r_get_param_value", &get_param_value, error) &&
               Resolve("f0r_update", &update, error) && Resolve("f0r_update2", &update2, error);
    }
    // Only unloads; calling destruct and deinit beforehand is left to the caller.
    ~Frei0rPlugin()
    {
        if (library != nullptr) dlclose(library);
    }

private:
    // Fn is deduced from the field, so the cast follows its declared signature.
    template <typename Fn>
    bool Resolve(const char* name, Fn* fn, std::string* error)
    {
        *fn = reinterpret_cast<Fn>(dlsym(library, name));
        if (*fn == nullptr) *error = std::string("no ") + name;
        return *fn != nullptr;
    }
};

}  // namespace morvex_test

#endif
