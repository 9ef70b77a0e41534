/*
 * Finds, loads and checks the rendering module, then hands the same backend or the same error to
 * every caller of Backend. The first Backend call settles the outcome: a linked entry point wins,
 * otherwise the first candidate file that exists is opened. Both routes pass through Enter, which
 * performs the version handshake and gives the module its log callback. UseLinked therefore has to
 * run before the first Backend call to have an effect.
 */
#include "platform/render/RenderModule.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "platform/log/Log.h"

namespace platform::render {
namespace {

void HostLog(log::Level level, std::string_view line) {
    log::Write(level, line);
}
// The module receives a pointer to this, so it has static storage and stays valid for as long as
// the module may log.
constexpr RenderHost kHost{&HostLog};

struct ModuleState {
    std::once_flag once;
    std::atomic<RenderBackendEntry> linked{nullptr};
    // Empty until the call_once in Backend has run; afterwards it holds a backend or the error and
    // is not written again.
    std::optional<Result<const RenderBackend*>> backend;
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

std::string LastLoaderError() {
    // dlerror clears its message as it returns it, so a second call would find nothing.
    const char* reason = dlerror();
    return reason ? reason : "no reason given";
}

Result<const RenderBackend*> Enter(RenderBackendEntry entry, const std::string& where) {
    const RenderBackend* backend = entry(kRenderBackendVersion, &kHost);
    if (!backend) {
        return Error{"the rendering module " + where + " was built for another version of the game"};
    }
    return backend;
}

Result<const RenderBackend*> Search() {
    std::string looked;
    for (const std::filesystem::path& candidate : RenderModule::Candidates()) {
        std::error_code error;
        if (std::filesystem::exists(candidate, error)) {
            // The first existing file decides. If it fails to load, its error is returned and
            // later candidates are not tried, so a broken module is reported rather than passed
            // over.
            return RenderModule::Open(candidate);
        }
        looked += (looked.empty() ? "" : " nor ") + candidate.string();
    }
    return Error{"cannot load the rendering module: there is no " + looked};
}

}  // namespace

Result<const RenderBackend*> RenderModule::Backend() {
    ModuleState& state = State();
    // Threads arriving during the first call wait here until the result is stored, which makes the
    // plain read after it sound.
    std::call_once(state.once, [&state] {
        if (RenderBackendEntry entry = state.linked.load()) {
            state.backend = Enter(entry, "linked into the program");
        } else {
            state.backend = Search();
        }
        if (!*state.backend) {
            log::Error("{} (nothing is drawn, and pictures are neither read nor written)",
                       state.backend->error().message);
        }
    });
    return *state.backend;
}

void RenderModule::UseLinked(RenderBackendEntry entry) {
    State().linked = entry;
}

std::vector<std::filesystem::path> RenderModule::Candidates() {
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, only the build folder is searched.
    if (!error) {
        candidates.push_back(executable.parent_path() / TARROWIN_RENDER_MODULE_FILE);
    }
    const std::filesystem::path built =
        std::filesystem::path(TARROWIN_RENDER_MODULE_DIR) / TARROWIN_RENDER_MODULE_FILE;
    // An executable running from the build folder would otherwise list the same path twice, and
    // the error would name it twice.
    if (candidates.empty() || candidates.front() != built) {
        candidates.push_back(built);
    }
    return candidates;
}

Result<const RenderBackend*> RenderModule::Open(const std::filesystem::path& file) {
    // Loaded for the rest of the process: the libraries it brings start threads and keep caches.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        return Error{"cannot load the rendering module " + file.string() + ": " + LastLoaderError()};
    }
    void* symbol = dlsym(handle, kRenderBackendEntryName);
    if (!symbol) {
        // Copied before dlclose, which may replace or clear the loader's message.
        std::string reason = LastLoaderError();
        dlclose(handle);
        return Error{"cannot load the rendering module " + file.string() + ": " + reason};
    }
    RenderBackendEntry entry = nullptr;
    static_assert(sizeof(entry) == sizeof(symbol));
    // C++ does not guarantee a cast from an object pointer to a function pointer, so the bytes are
    // copied; the assertion above ensures the sizes match.
    std::memcpy(&entry, &symbol, sizeof(entry));
    Result<const RenderBackend*> backend = Enter(entry, file.string());
    if (!backend) {
        dlclose(handle);
        return backend;
    }
    log::Info("Rendering module loaded from {}", file.string());
    return backend;
}

}  // namespace platform::render
