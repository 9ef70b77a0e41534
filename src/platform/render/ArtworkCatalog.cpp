/*
 * Resolves picture names to held pixels or to drawing functions run on demand. Find is the single
 * lookup, and Has and Draw both build on it, so they agree on what a name means. Changes to the
 * maps or the fallback raise the revision counter.
 */
#include "platform/render/ArtworkCatalog.h"

#include "platform/engine/World.h"

namespace platform::render {

ArtworkCatalog& ArtworkCatalog::Of(World& world) {
    if (auto* existing = world.GetSystem<ArtworkCatalog>()) {
        return *existing;
    }
    return world.AddSystem<ArtworkCatalog>();
}

void ArtworkCatalog::AddPicture(std::string name, Picture picture) {
    pictures_.insert_or_assign(std::move(name), std::move(picture));
    ++revision_;
}

void ArtworkCatalog::RemovePicture(std::string_view name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) {
        pictures_.erase(it);
        ++revision_;
    }
}

void ArtworkCatalog::AddDrawing(std::string name, Drawing drawing) {
    drawings_.insert_or_assign(std::move(name), std::move(drawing));
    ++revision_;
}

void ArtworkCatalog::AddDrawingFamily(std::string prefix, Drawing drawing) {
    families_.insert_or_assign(std::move(prefix), std::move(drawing));
    ++revision_;
}

void ArtworkCatalog::SetFallback(Drawing drawing) {
    fallback_ = std::move(drawing);
    ++revision_;
}

// The result points at the catalogue's own entries, so removing a held picture leaves a pointer
// found earlier dangling.
ArtworkCatalog::Found ArtworkCatalog::Find(std::string_view name) const {
    if (auto it = pictures_.find(name); it != pictures_.end()) {
        return {.picture = &it->second};
    }
    if (auto it = drawings_.find(name); it != drawings_.end()) {
        return {.drawing = &it->second};
    }
    const Drawing* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [prefix, drawing] : families_) {
        // Keeps the longest match: with families "a" and "ab", the name "abc" ends on length 2.
        // The >= lets an empty prefix match while bestLength is still 0.
        if (prefix.size() >= bestLength && name.starts_with(prefix)) {
            best = &drawing;
            bestLength = prefix.size();
        }
    }
    if (best) {
        return {.drawing = best};
    }
    if (fallback_) {
        return {.drawing = &fallback_, .fallback = true};
    }
    return {};
}

bool ArtworkCatalog::Has(std::string_view name) const {
    Found found = Find(name);
    return found && !found.fallback;
}

Picture ArtworkCatalog::Draw(std::string_view name, int width, int height) const {
    Found found = Find(name);
    if (found.picture) {
        return *found.picture;
    }
    // Held pictures have already returned at their own size, so width and height matter only to
    // drawings.
    if (!found.drawing || width <= 0 || height <= 0) {
        return {};
    }
    Painter painter(width, height);
    (*found.drawing)(painter, name);
    return painter.Finish();
}

}  // namespace platform::render
