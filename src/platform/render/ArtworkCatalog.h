#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/EngineSystem.h"
#include "platform/render/Painter.h"
#include "platform/render/Picture.h"

namespace platform {
class World;
}

namespace platform::render {

// Every picture a screen can ask for by name. Two kinds: pictures held as pixels (from bundles and
// downloads, drawn at their own size and scaled), and drawings made from the name at the size they
// are shown, once per size. A name is looked up as a held picture, then as an exact drawing, then by
// the longest drawing prefix, then by the fallback drawing, so that a name nobody drew still shows
// something readable rather than an empty box.
class ArtworkCatalog final : public EngineSystem {
  public:
    // Draws the picture named `name` filling the painter.
    using Drawing = std::function<void(Painter& painter, std::string_view name)>;

    // The world's catalogue, added on first use.
    static ArtworkCatalog& Of(World& world);

    // Replaces an earlier picture of the same name.
    void AddPicture(std::string name, Picture picture);
    void RemovePicture(std::string_view name);
    void AddDrawing(std::string name, Drawing drawing);
    // Every name starting with `prefix` that has no exact drawing.
    void AddDrawingFamily(std::string prefix, Drawing drawing);
    void SetFallback(Drawing drawing);

    struct Found {
        const Picture* picture = nullptr;
        const Drawing* drawing = nullptr;
        bool fallback = false;
        explicit operator bool() const { return picture || drawing; }
    };
    Found Find(std::string_view name) const;
    // Held or drawn by name (the fallback does not count).
    bool Has(std::string_view name) const;

    // Draws a picture by name at a size: the held picture as it is, or the drawing at that size.
    Picture Draw(std::string_view name, int width, int height) const;

    // Grows with every change, so that drawn textures made earlier can be dropped.
    uint64_t revision() const { return revision_; }

  private:
    std::map<std::string, Picture, std::less<>> pictures_;
    std::map<std::string, Drawing, std::less<>> drawings_;
    std::map<std::string, Drawing, std::less<>> families_;
    Drawing fallback_;
    uint64_t revision_ = 0;
};

}  // namespace platform::render
