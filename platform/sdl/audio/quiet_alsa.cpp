#include "platform/sdl/audio/quiet_alsa.hpp"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace platform::sdl {

#if defined(__linux__) && !defined(__ANDROID__)
namespace {

// libasound's error handler and its setter, looked up at run time: SDL loads the library the
// same way, so the game neither links it nor needs it installed.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                              const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void dropMessage(const char*, int, const char*, int, const char*, ...) {}

SetErrorHandler setterIn(void* library) {
    return library != nullptr
               ? reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"))
               : nullptr;
}

}  // namespace

QuietAlsa::QuietAlsa() : library_(dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
    if (const SetErrorHandler set = setterIn(library_)) set(&dropMessage);
}

QuietAlsa::~QuietAlsa() {
    if (library_ == nullptr) return;
    if (const SetErrorHandler set = setterIn(library_)) set(nullptr);  // the library's own again
    dlclose(library_);
}
#else
QuietAlsa::QuietAlsa() = default;
QuietAlsa::~QuietAlsa() = default;
#endif

}  // namespace platform::sdl
