#include "platform/render/RenderBackend.h"
#include "platform/render/RenderModule.h"

namespace {

// Tests and benchmarks have the module's code linked in: they draw with it without loading the
// module's file, which the game's own runs do.
[[maybe_unused]] const bool kLinked = [] {
    platform::render::RenderModule::UseLinked(&tarrowin_render_backend);
    return true;
}();

}  // namespace
