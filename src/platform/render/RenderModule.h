#pragma once

#include <filesystem>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/RenderBackend.h"

namespace platform::render {

// Loads the rendering module (libtarrowin_render.so) the first time something is drawn, once per
// process whichever thread asks first. It is looked for next to the running executable, then in the
// build's own output folder. A module that is missing or cannot be loaded is an error naming the
// file, logged once; every later call returns the same error.
class RenderModule {
  public:
    static Result<const RenderBackend*> Backend();

    // Programs that link the module's code into themselves (tests, benchmarks) hand over its entry
    // point before anything is drawn; no file is loaded then.
    static void UseLinked(RenderBackendEntry entry);

    // The places looked at, in order.
    static std::vector<std::filesystem::path> Candidates();
    // Loads a module from this file, without keeping it as the process's backend.
    static Result<const RenderBackend*> Open(const std::filesystem::path& file);
};

}  // namespace platform::render
