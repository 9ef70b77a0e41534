/*
 * Turns the world's active widgets into pixels in two steps: Collect walks the object tree into a
 * flat list of looks, and Paint draws that list onto the canvas. Render and ReadScreenPixels go
 * through DrawIfChanged, which skips the painting when the new list equals the last painted one,
 * while DrawNow paints regardless. The two lists are swapped after each painting, so one is the
 * record of what the canvas shows and the other lends its storage. Paint must follow Collect
 * within the same frame, because items point at live widgets. Textures and laid-out texts are
 * cached by key and belong to the current canvas.
 */
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/display/Screen.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/render/ArtworkCatalog.h"
#include "platform/render/Canvas.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RoundedRectPictures.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RoundedRect.h"
#include "platform/ui/ScreenMapping.h"
#include "platform/ui/Text.h"

namespace platform::render {

namespace {

// Textures unused for this many drawings are let go: sizes seen during an animation do not pile up.
constexpr int64_t kTextureLifetime = 240;
// The largest picture drawn from a name; larger rectangles scale it up.
constexpr int kLargestDrawing = 4096;

// Clamps first, so that out-of-range colours cannot wrap around the byte: 0.5 gives 127.5, which
// rounds to 128, and 1.7 gives 255.
uint8_t Byte(float value) {
    return static_cast<uint8_t>(std::lround(Clamp01(value) * 255));
}

// Walks up the parents and puts each name in front, so a "Button" under the root "Menu" gives
// "Menu/Button". Used only for log lines and the list of cut texts; siblings with the same name
// share a path.
std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* up = object.parent(); up; up = up->parent()) {
        path = up->name() + "/" + path;
    }
    return path;
}

// lastUsed holds the number of the drawing that last showed the image, not a time or a world
// frame, so entries do not age while nothing is repainted.
struct CachedTexture {
    std::unique_ptr<CanvasImage> image;
    int64_t lastUsed = 0;
};

struct CachedText {
    DrawnText drawn;
    int64_t lastUsed = 0;
};

// Everything a text's picture depends on, as the text holds it.
struct TextLook {
    // The defaulted comparison takes in each field, so a field added here is compared without
    // further work. It must also be set in Collect's addText, because DrawList::Add leaves a
    // reused text look as it was.
    std::string text;
    bool richText = true;
    ui::Text::FontStyle fontStyle = ui::Text::FontStyle::Normal;
    int fontSize = 0;
    ui::TextAnchor alignment = ui::TextAnchor::UpperLeft;
    ui::Text::HorizontalWrapMode horizontalOverflow = ui::Text::HorizontalWrapMode::Wrap;
    ui::Text::VerticalWrapMode verticalOverflow = ui::Text::VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool bestFit = false;
    int minSize = 0;
    int maxSize = 0;
    bool withCaret = false;
    size_t caretPosition = 0;
    bool caretShown = false;
    bool operator==(const TextLook&) const = default;
};

// One picture or text to draw, with all that decides how it looks, so that two frames whose lists
// are equal show the same pixels.
// What decides how a rounded box looks, besides its rectangle and colour.
struct BoxLook {
    float cornerRadius = 0;
    float borderWidth = 0;
    Color borderColor;
    float sheen = 0;
    Vector2 shadowOffset;
    float shadowBlur = 0;
    Color shadowColor;
    bool operator==(const BoxLook&) const = default;
};

// The look is what SameAs compares. The source pointer stays outside it, so a different widget
// with exactly the same look in the same place causes no repaint.
struct DrawItem {
    enum class Kind { Picture, Text, Box };
    struct Look {
        Kind kind = Kind::Picture;
        PixelRect target;
        PixelRect clip;
        Color color;
        std::string sprite;
        TextLook text;
        BoxLook box;
        bool operator==(const Look&) const = default;
    };
    Look look;
    // For drawing, in the frame the list was made in only: it may be gone by the next.
    Component* source = nullptr;
};

// What one drawing shows: the output and its mapping, then the items in drawing order.
struct DrawList {
    struct Header {
        int width = 0;
        int height = 0;
        Rect viewport;
        ui::ScreenMapping mapping;
        uint64_t artworkRevision = 0;
        Color background;
        Color bars;
        // Written out by hand because the mapping is compared through its three inputs. A field
        // added to the header must be added here too, or a change in it will not cause a repaint.
        bool operator==(const Header& other) const {
            return width == other.width && height == other.height && viewport == other.viewport &&
                   mapping.referenceResolution == other.mapping.referenceResolution &&
                   mapping.screenSize == other.mapping.screenSize &&
                   mapping.matchWidthOrHeight == other.mapping.matchWidthOrHeight &&
                   artworkRevision == other.artworkRevision && background == other.background &&
                   bars == other.bars;
        }
    };
    Header header;
    std::vector<DrawItem> items;
    // Items in use; the vector keeps the rest, with their strings' storage, for the next list.
    size_t count = 0;

    // The next item, reused from an earlier list: what is common to every kind is set here, and what
    // another kind left in it is cleared, so that only what the caller sets tells two lists apart. A
    // text's look is the caller's to set whole (its strings keep their storage).
    DrawItem& Add(DrawItem::Kind kind, Component& source, const PixelRect& target, const PixelRect& clip,
                  Color color) {
        // The vector grows only when a frame lists more items than any list held in this storage
        // before. Growth may move the items, so a reference returned by Add is good only until the
        // next Add.
        if (count == items.size()) {
            items.emplace_back();
        }
        DrawItem& item = items[count++];
        item.source = &source;
        item.look.kind = kind;
        item.look.target = target;
        item.look.clip = clip;
        item.look.color = color;
        item.look.sprite.clear();
        item.look.box = {};
        if (kind != DrawItem::Kind::Text) {
            item.look.text = {};
        }
        return item;
    }
    // Compares counts and not vector sizes, since entries past count are leftovers of longer
    // lists. Order matters as well: the same two items swapped would overlap differently, so they
    // count as a change.
    bool SameAs(const DrawList& other) const {
        if (!(header == other.header) || count != other.count) {
            return false;
        }
        for (size_t index = 0; index < count; ++index) {
            if (!(items[index].look == other.items[index].look)) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace

struct UiRenderer::Impl {
    // Declared before the caches, so that it is destroyed after them; images must not outlive the
    // canvas that made them.
    std::unique_ptr<Canvas> canvas;
    // Why there is no canvas, for the screenshots that needed one.
    std::string failure;
    // Zero means that no size was asked for, and the output then follows the screen.
    int requestedWidth = 0;
    int requestedHeight = 0;
    // Keyed by picture name and texture size, as in "coin#64x64", so a drawn picture shown at two
    // sizes has two entries.
    std::unordered_map<std::string, CachedTexture> pictures;
    // Keyed by the text and the settings that shape its layout, but not by its position or
    // opacity, so a moving or fading text keeps its entry.
    std::unordered_map<std::string, CachedText> textBlocks;
    RoundedRectPictures boxes;
    // Starts at the highest value, so that any other catalogue revision counts as new in the first
    // painting.
    uint64_t artworkRevision = ~uint64_t{0};
    // Names already logged, whether the picture was not found or could not be made into a texture.
    // It keeps a broken name from filling the log at every drawing.
    std::set<std::string> reportedMissing;
    std::set<std::string> reportedCut;
    struct Capture {
        std::filesystem::path file;
        std::function<void(const Status&)> done;
    };
    // Requests wait here until the next Render, which serves them all from one reading of the
    // canvas.
    std::vector<Capture> captures;
    bool reportedFailure = false;

    int64_t drawing = 0;
    // What the canvas shows, and the list of the frame being looked at, made into the one the
    // other's storage is reused for.
    DrawList drawn;
    // Filled by Collect and read by Paint. After the swap it holds an older list whose content no
    // longer matters, only its storage.
    DrawList next;
};

UiRenderer::UiRenderer(World& world, Options options)
    : world_(&world), options_(options), impl_(std::make_unique<Impl>()) {}

UiRenderer::~UiRenderer() {
    // Images belong to the canvas that made them: drop them first.
    impl_->pictures.clear();
    impl_->textBlocks.clear();
    impl_->boxes.Clear();
    impl_->canvas.reset();
}

void UiRenderer::SetOutputSize(int width, int height) {
    // A refused size leaves the earlier request in force. An accepted one takes effect at the next
    // Collect: it enters the list's header, which then differs, and Paint makes a new canvas of
    // that size.
    if (width < 1 || height < 1) {
        log::Warning("Renderer: output size {}x{} refused", width, height);
        return;
    }
    impl_->requestedWidth = width;
    impl_->requestedHeight = height;
}

namespace {
Vector2 ScreenSizeOf(const World& world) {
    // A world without a Screen system still gets a usable size, so the divisions by the screen's
    // size have something to work with.
    if (const auto* screen = world.GetSystem<display::Screen>()) {
        return screen->size();
    }
    return {display::Screen::kDefaultWidth, display::Screen::kDefaultHeight};
}
}  // namespace

int UiRenderer::outputWidth() const {
    return impl_->requestedWidth > 0 ? impl_->requestedWidth : static_cast<int>(ScreenSizeOf(*world_).x);
}

int UiRenderer::outputHeight() const {
    return impl_->requestedHeight > 0 ? impl_->requestedHeight : static_cast<int>(ScreenSizeOf(*world_).y);
}

Rect UiRenderer::viewport() const {
    const Vector2 screen = ScreenSizeOf(*world_);
    const Vector2 output{static_cast<float>(outputWidth()), static_cast<float>(outputHeight())};
    // The smaller ratio makes the whole screen fit. An 800x600 screen in a 1000x600 output has
    // ratios 1.25 and 1, so it keeps scale 1 and lands at x 100 with a bar of 100 pixels on either
    // side.
    const float scale = std::min(output.x / screen.x, output.y / screen.y);
    const Vector2 size{std::round(screen.x * scale), std::round(screen.y * scale)};
    // Size and corner are both whole numbers here, so the later casts of this rectangle to int
    // lose nothing.
    return {{std::floor((output.x - size.x) / 2), std::floor((output.y - size.y) / 2)}, size};
}

std::optional<Vector2> UiRenderer::OutputToScreen(Vector2 outputPixel) const {
    const Rect area = viewport();
    // The size checks guard the division below when the screen has shrunk to nothing in a very
    // narrow output.
    if (!area.Contains(outputPixel) || area.size.x <= 0 || area.size.y <= 0) {
        return std::nullopt;
    }
    const Vector2 screen = ScreenSizeOf(*world_);
    const float scale = screen.x / area.size.x;
    // Vertical positions flip, since output rows count down and screen positions count up. With
    // the 800x600 screen at x 100 in a 1000x600 output, pixel (150, 100) becomes screen position
    // (50, 500).
    return Vector2{(outputPixel.x - area.min.x) * scale, (area.max().y - outputPixel.y) * scale};
}

const Canvas* UiRenderer::canvas() const {
    return impl_->canvas.get();
}

namespace {

struct Frame {
    // Held by reference: the mapping must outlive the frame, as the local copy in Collect and the
    // list's header in Paint do.
    const ui::ScreenMapping& mapping;
    Rect viewport;
    float scale;  // output pixels per screen pixel
    float screenHeight;

    // A world rectangle as output pixels, edges rounded so that neighbouring rectangles meet.
    PixelRect ToPixels(const Rect& world) const {
        // The rectangle's high corner gives the top edge, because y grows upwards in the world and
        // downwards in the output.
        const Vector2 low = mapping.WorldToScreen(world.min);
        const Vector2 high = mapping.WorldToScreen(world.max());
        const float left = viewport.min.x + low.x * scale;
        const float right = viewport.min.x + high.x * scale;
        const float top = viewport.min.y + (screenHeight - high.y) * scale;
        const float bottom = viewport.min.y + (screenHeight - low.y) * scale;
        const int x0 = static_cast<int>(std::lround(left));
        const int y0 = static_cast<int>(std::lround(top));
        // Width is the difference of the rounded edges, not a rounded width. Rectangles from 0 to
        // 10.4 and from 10.4 to 20.8 become 0 to 10 and 10 to 21; rounding the second width to 10
        // instead would end it at 20 and lose a column.
        return {x0, y0, static_cast<int>(std::lround(right)) - x0,
                static_cast<int>(std::lround(bottom)) - y0};
    }
    // Canvas units to output pixels.
    float PixelsPerUnit() const { return mapping.scaleFactor() * scale; }
};

// Gives the common area, or nothing when it is empty. {0, 0, 100, 50} and {80, 10, 50, 100} share
// {80, 10, 20, 40}; rectangles that only touch along an edge share nothing.
std::optional<PixelRect> Intersect(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0 || right <= left || bottom <= top) {
        return std::nullopt;
    }
    return PixelRect{left, top, right - left, bottom - top};
}

}  // namespace

void UiRenderer::Collect() {
    Impl& impl = *impl_;
    DrawList& list = impl.next;
    // Restarts the list without freeing its items, so a steady scene is listed again in the same
    // storage.
    list.count = 0;
    ui::ScreenMapping mapping;
    // Takes the event system's mapping where there is one, so that widgets are drawn where touches
    // look for them.
    if (auto* events = world_->GetSystem<ui::EventSystem>()) {
        mapping = events->mapping();
    } else {
        mapping.screenSize = ScreenSizeOf(*world_);
    }
    const Rect area = viewport();
    list.header = {.width = outputWidth(),
                   .height = outputHeight(),
                   .viewport = area,
                   .mapping = mapping,
                   .artworkRevision = ArtworkCatalog::Of(*world_).revision(),
                   .background = options_.background,
                   .bars = options_.bars};
    // The scale comes from the rounded viewport width, so the screen's right edge falls exactly on
    // the viewport's edge.
    const Frame frame{mapping, area, area.size.x / mapping.screenSize.x, mapping.screenSize.y};

    // The text being typed into shows a caret; an empty one too, where typing will appear.
    const ui::Text* caretText = nullptr;
    size_t caretPosition = 0;
    bool caretShown = false;
    if (auto* events = world_->GetSystem<ui::EventSystem>(); events && events->currentSelected()) {
        const auto* field = events->currentSelected()->GetComponent<ui::InputField>();
        if (field && field->isFocused() && field->textComponent) {
            caretText = field->textComponent.get();
            caretPosition = field->caretPosition();
            caretShown = field->caretVisible();
        }
    }

    auto addImage = [&](ui::Image& image, const PixelRect& target, const PixelRect& clip) {
        const Color color = image.RenderedColor();
        // An alpha of at most half a byte step would round to 0 of 255 and show nothing, so the
        // image is left out. That also keeps changes in invisible images from causing repaints.
        // Paint relies on the size check, as texture sizes come from the target.
        if (color.a <= 0.5f / 255 || target.width <= 0 || target.height <= 0) {
            return;
        }
        list.Add(DrawItem::Kind::Picture, image, target, clip, color).look.sprite = image.sprite;
    };
    auto addBox = [&](ui::RoundedRect& box, const PixelRect& target, const PixelRect& clip) {
        // A clear fill may still show its border and shadow: what shows is the drawing's to decide.
        const Color color = box.RenderedColor();
        if (target.width <= 0 || target.height <= 0) {
            return;
        }
        DrawItem& item = list.Add(DrawItem::Kind::Box, box, target, clip, color);
        // These values serve the comparison only; Paint hands the widget itself to the box
        // drawing. A box setting that affects the pixels has to be listed here, or changing it
        // alone will not repaint.
        item.look.box = {.cornerRadius = box.cornerRadius,
                         .borderWidth = box.borderWidth,
                         .borderColor = box.borderColor,
                         .sheen = box.sheen,
                         .shadowOffset = box.shadow.offset,
                         .shadowBlur = box.shadow.blur,
                         .shadowColor = box.shadow.color};
    };
    auto addText = [&](ui::Text& text, const PixelRect& target, const PixelRect& clip) {
        const Color color = text.RenderedColor();
        const bool withCaret = &text == caretText;
        // An empty text is kept when it holds the caret, so that the caret can still be drawn. A
        // transparent one is dropped even then, as the caret is painted in the text's own colour
        // and opacity.
        if (color.a <= 0.5f / 255 || (text.text.empty() && !withCaret)) {
            return;
        }
        // Each field of the look is assigned below, without exception: the item may come from an
        // earlier frame, and a field left out would carry some other text's value into the
        // comparison.
        TextLook& look = list.Add(DrawItem::Kind::Text, text, target, clip, color).look.text;
        look.text = text.text;
        look.richText = text.richText;
        look.fontStyle = text.fontStyle;
        look.fontSize = text.fontSize;
        look.alignment = text.alignment;
        look.horizontalOverflow = text.horizontalOverflow;
        look.verticalOverflow = text.verticalOverflow;
        look.lineSpacing = text.lineSpacing;
        look.bestFit = text.resizeTextForBestFit;
        look.minSize = text.resizeTextMinSize;
        look.maxSize = text.resizeTextMaxSize;
        look.withCaret = withCaret;
        // Caret values are set to fixed ones for other texts, so moving or blinking the caret
        // changes only the item of the text being typed into.
        look.caretPosition = withCaret ? caretPosition : 0;
        look.caretShown = withCaret && caretShown;
    };

    // A std::function, because a lambda cannot call itself by name. Widgets are listed before the
    // children are visited, which is what puts children on top; an inactive object ends the walk
    // for its whole subtree.
    std::function<void(GameObject&, const PixelRect&)> visit = [&](GameObject& object,
                                                                   const PixelRect& clip) {
        if (!object.activeInHierarchy()) {
            return;
        }
        const RectTransform* rect = object.rectTransform();
        PixelRect target{};
        // An object without a rectangle shows nothing itself, but its children are still visited
        // with the clip it was given.
        if (rect) {
            target = frame.ToPixels(rect->worldRect());
            for (const auto& component : object.components()) {
                if (!component->enabled()) {
                    continue;
                }
                if (auto* image = dynamic_cast<ui::Image*>(component.get())) {
                    addImage(*image, target, clip);
                } else if (auto* text = dynamic_cast<ui::Text*>(component.get())) {
                    addText(*text, target, clip);
                } else if (auto* box = dynamic_cast<ui::RoundedRect*>(component.get())) {
                    addBox(*box, target, clip);
                }
            }
        }
        PixelRect inner = clip;
        // The mask narrows the clip for the children only; the object's own widgets were listed
        // above with the outer clip. Nested masks add up, since each intersects with the clip
        // handed down.
        if (const auto* mask = object.GetComponent<ui::RectMask2D>(); rect && mask && mask->enabled()) {
            std::optional<PixelRect> clipped = Intersect(clip, target);
            if (!clipped) {
                return;  // everything below is outside the mask
            }
            inner = *clipped;
        }
        for (size_t index = 0; index < object.childCount(); ++index) {
            visit(*object.GetChild(index), inner);
        }
    };
    // The walk starts with the canvas area as its clip, so no widget can paint over the bars.
    const PixelRect canvas{static_cast<int>(area.min.x), static_cast<int>(area.min.y),
                           static_cast<int>(area.size.x), static_cast<int>(area.size.y)};
    for (size_t index = 0; index < world_->roots().size(); ++index) {
        visit(*world_->roots()[index], canvas);
    }
}

void UiRenderer::Paint() {
    Impl& impl = *impl_;
    const DrawList& list = impl.next;
    const int width = list.header.width;
    const int height = list.header.height;
    // Images belong to the canvas that made them, so a new output size empties the caches before
    // the old canvas goes. The new one starts with everything to be made again.
    if (!impl.canvas || impl.canvas->width() != width || impl.canvas->height() != height) {
        impl.pictures.clear();
        impl.textBlocks.clear();
        impl.boxes.Clear();
        impl.canvas.reset();
        // A backend that did not load and a canvas that could not be made both end up as an error
        // in the same result, so one branch reports both.
        auto backend = RenderModule::Backend();
        auto made = backend ? (*backend)->CreateCanvas(width, height)
                            : Result<std::unique_ptr<Canvas>>(backend.error());
        if (!made) {
            impl.failure = fmt::format("cannot make a {}x{} picture to draw into: {}", width, height,
                                       made.error().message);
            // Without a canvas, DrawIfChanged tries again on each call, so the error is logged
            // once and not again until a canvas has been made and lost.
            if (!impl.reportedFailure) {
                impl.reportedFailure = true;
                log::Error("Renderer: {}", impl.failure);
            }
            return;
        }
        impl.canvas = std::move(made).value();
        impl.reportedFailure = false;
    }
    auto& catalog = ArtworkCatalog::Of(*world_);
    // New artwork may change what a name stands for, so the textures made from names are dropped.
    // Laid-out texts do not come from the catalogue and stay.
    if (list.header.artworkRevision != impl.artworkRevision) {
        impl.artworkRevision = list.header.artworkRevision;
        impl.pictures.clear();
    }
    // A text that changes every frame (a counter) must not grow these without end.
    if (impl.reportedCut.size() > 1000) {
        impl.reportedCut.clear();
    }
    // Counted only once there is a canvas, so failed attempts do not show as drawings. The same
    // number is the clock by which the caches age.
    ++framesDrawn_;
    lastDrawnFrame_ = world_->time().frameCount();
    impl.drawing = framesDrawn_;
    cutTexts_.clear();

    const Rect area = list.header.viewport;
    const Frame frame{list.header.mapping, area, area.size.x / list.header.mapping.screenSize.x,
                      list.header.mapping.screenSize.y};
    Canvas& output = *impl.canvas;

    // Removes the clip left by the last item of the previous drawing, so that the bars and the
    // background can cover the whole output.
    output.SetClip(std::nullopt);
    // Alpha is set to 1 whatever the options say, here and for the background, so the output
    // starts out opaque.
    output.Clear(Color(options_.bars.r, options_.bars.g, options_.bars.b, 1));
    const PixelRect canvas{static_cast<int>(area.min.x), static_cast<int>(area.min.y),
                           static_cast<int>(area.size.x), static_cast<int>(area.size.y)};
    output.Fill(canvas, Color(options_.background.r, options_.background.g, options_.background.b, 1),
                Canvas::Blend::Replace);

    auto drawImage = [&](const ui::Image& image, const DrawItem::Look& look) {
        const Color color = look.color;
        const PixelRect& target = look.target;
        output.SetClip(look.clip);
        if (look.sprite.empty()) {
            // An opaque colour replaces what lies below, with the same pixels as blending would give;
            // blending a screen-sized area in software costs most of a frame.
            output.Fill(target, color, color.a >= 1 ? Canvas::Blend::Replace : Canvas::Blend::Over);
            return;
        }
        ArtworkCatalog::Found found = catalog.Find(look.sprite);
        if (!found) {
            if (impl.reportedMissing.insert(look.sprite).second) {
                log::Warning("Renderer: no picture named '{}' (shown by {})", look.sprite,
                             PathOf(image.gameObject()));
            }
            return;
        }
        // Held pictures are made into a texture once at their own size; drawings at the size shown.
        const int drawWidth = found.picture ? found.picture->width : std::min(target.width, kLargestDrawing);
        // Each side is limited on its own: a 5000x1000 target gets a 4096x1000 drawing, which is
        // then stretched to the target.
        const int drawHeight =
            found.picture ? found.picture->height : std::min(target.height, kLargestDrawing);
        // A held picture gives the same key at every target size, so one texture serves them all.
        // A drawn one gets a new key for each size it is shown at.
        std::string key = fmt::format("{}#{}x{}", look.sprite, drawWidth, drawHeight);
        auto it = impl.pictures.find(key);
        if (it == impl.pictures.end()) {
            Picture picture =
                found.picture ? *found.picture : catalog.Draw(look.sprite, drawWidth, drawHeight);
            auto made = output.MakeImage(picture);
            if (!made) {
                if (impl.reportedMissing.insert(look.sprite).second) {
                    log::Error("Renderer: cannot make the picture '{}': {}", look.sprite,
                               made.error().message);
                }
                return;
            }
            it = impl.pictures.emplace(std::move(key), CachedTexture{std::move(made).value(), 0}).first;
        }
        // Must be set at each use: a new entry starts at 0 and would otherwise be dropped at the
        // end of a late drawing.
        it->second.lastUsed = impl.drawing;
        output.Draw(*it->second.image, target, color);
    };

    auto drawText = [&](const ui::Text& text, const DrawItem::Look& look) {
        const Color color = look.color;
        const PixelRect& target = look.target;
        const TextLook& shown = look.text;
        // Text settings are in canvas units and the layout works in output pixels. With a scale
        // factor of 2 and an output scale of 0.75, a font size of 20 becomes 30 pixels.
        const float unit = frame.PixelsPerUnit();
        TextBox box;
        for (const ui::TextRun& run : text.runs()) {
            TextSpan span;
            span.text = run.text;
            span.style = {.bold = run.bold || shown.fontStyle == ui::Text::FontStyle::Bold,
                          .italic = run.italic};
            // The text's own opacity is left out of the span and applied when the block is drawn,
            // so a fade reuses one laid-out block instead of making a new one at each step.
            span.color = run.color ? *run.color : Color(color.r, color.g, color.b, 1);
            if (run.size) {
                span.size = static_cast<float>(*run.size) * unit;
            }
            // Runs that look alike are laid out as one, so their letters space as in one word.
            if (!box.spans.empty() && box.spans.back().style == span.style &&
                box.spans.back().color == span.color && box.spans.back().size == span.size) {
                box.spans.back().text += span.text;
            } else {
                box.spans.push_back(std::move(span));
            }
        }
        box.fontSize = static_cast<float>(shown.fontSize) * unit;
        box.size = {static_cast<float>(target.width), static_cast<float>(target.height)};
        box.alignX = ui::HorizontalFraction(shown.alignment);
        box.alignY = ui::VerticalFraction(shown.alignment);
        box.wrap = shown.horizontalOverflow == ui::Text::HorizontalWrapMode::Wrap;
        box.truncate = shown.verticalOverflow == ui::Text::VerticalWrapMode::Truncate;
        box.lineSpacing = shown.lineSpacing;
        box.bestFit = shown.bestFit;
        box.minSize = static_cast<float>(shown.minSize) * unit;
        box.maxSize = static_cast<float>(shown.maxSize) * unit;
        // With rich text off, the spans built from the runs are replaced by a single one holding
        // the text exactly as written.
        if (!shown.richText) {
            box.spans = {TextSpan{shown.text,
                                  {.bold = shown.fontStyle == ui::Text::FontStyle::Bold},
                                  Color(color.r, color.g, color.b, 1),
                                  std::nullopt}};
        }
        if (shown.withCaret) {
            // Tags typed into a rich text move its letters: the caret then waits at the end.
            std::string letters;
            for (const TextSpan& span : box.spans) {
                letters += span.text;
            }
            // The caret position counts in the text as typed, so it is used only when the laid-out
            // letters are the same. It is held to the length: position 7 in a text of 5 letters
            // becomes 5.
            box.caret =
                letters == shown.text ? std::min(shown.caretPosition, letters.size()) : letters.size();
        }

        // Whatever changes the layout or the letters' colours has to be in this key, or a text
        // would be shown with an older block. Colours go in as bytes and sizes with two decimals,
        // so differences too small to matter share an entry.
        std::string key = fmt::format(
            "{}|{}{}|{:.2f}|{}x{}|{}{}{}{}|{:.2f}|{:.2f}-{:.2f}|{},{},{}", shown.text, shown.richText,
            static_cast<int>(shown.fontStyle), box.fontSize, target.width, target.height,
            static_cast<int>(shown.alignment), box.wrap, box.truncate, box.bestFit, box.lineSpacing,
            box.minSize, box.maxSize, Byte(color.r), Byte(color.g), Byte(color.b));
        // The caret's place is worked out together with the layout, so its position is part of the
        // key. Whether it is visible at the moment is not, and blinking reuses the block.
        if (box.caret) {
            key += fmt::format("|caret {}", *box.caret);
        }
        auto it = impl.textBlocks.find(key);
        if (it == impl.textBlocks.end()) {
            it = impl.textBlocks.emplace(std::move(key), CachedText{output.MakeText(box), 0}).first;
        }
        it->second.lastUsed = impl.drawing;
        const DrawnText& block = it->second.drawn;
        if (block.cut) {
            std::string path = PathOf(text.gameObject());
            // Added at each drawing, while the warning below appears once for each pair of path
            // and text.
            cutTexts_.push_back(path);
            if (impl.reportedCut.insert(path + "|" + shown.text).second) {
                log::Warning("Renderer: text of {} does not fit its rectangle: \"{}\"", path,
                             text.shownText());
            }
        }
        output.SetClip(look.clip);
        if (block.image) {
            const PixelRect placed{target.x + block.x, target.y + block.y, block.width, block.height};
            // The letters carry their colours; only the text's opacity applies on top.
            output.Draw(*block.image, placed, Color(1, 1, 1, color.a));
        }
        if (shown.caretShown && block.caret) {
            // A tenth of the font size, but at least one pixel: size 24 gives 2 pixels, and size 4
            // would round to 0 and gives 1. Half of it is taken off the left, so the bar is
            // centred on the caret's place.
            const int thickness = std::max(1, static_cast<int>(std::lround(box.fontSize / 10)));
            const PixelRect bar{target.x + block.caret->x - thickness / 2, target.y + block.caret->y,
                                thickness, block.caret->height};
            output.Fill(bar, color, Canvas::Blend::Over);
        }
    };

    for (size_t index = 0; index < list.count; ++index) {
        // The casts below are unchecked and trust the kind, so each Add call must pair a kind with
        // its own widget type.
        const DrawItem& item = list.items[index];
        if (item.look.kind == DrawItem::Kind::Picture) {
            drawImage(static_cast<const ui::Image&>(*item.source), item.look);
        } else if (item.look.kind == DrawItem::Kind::Text) {
            drawText(static_cast<const ui::Text&>(*item.source), item.look);
        } else {
            output.SetClip(item.look.clip);
            impl.boxes.Draw(output, static_cast<const ui::RoundedRect&>(*item.source), item.look.target,
                            frame.PixelsPerUnit(), impl.drawing);
        }
    }
    output.Flush();

    // An entry last used in drawing 100 survives drawing 340 and goes in drawing 341. This runs
    // after the items are drawn, so whatever this drawing showed has just been marked and stays.
    std::erase_if(impl.pictures,
                  [&](const auto& entry) { return impl.drawing - entry.second.lastUsed > kTextureLifetime; });
    std::erase_if(impl.textBlocks,
                  [&](const auto& entry) { return impl.drawing - entry.second.lastUsed > kTextureLifetime; });
    impl.boxes.DropUnused(impl.drawing, kTextureLifetime);
}

void UiRenderer::DrawNow() {
    Collect();
    Paint();
    // The painted list becomes the record of what the canvas shows; without the swap the next
    // comparison would be made against an older picture.
    std::swap(impl_->drawn, impl_->next);
}

bool UiRenderer::DrawIfChanged() {
    Collect();
    // Equal lists are not enough when there is no canvas: after a failed attempt the list was
    // still swapped in, yet nothing shows it.
    if (impl_->canvas && impl_->next.SameAs(impl_->drawn)) {
        return false;
    }
    Paint();
    std::swap(impl_->drawn, impl_->next);
    return true;
}

// Brings the canvas up to date first, even when drawing is on request only. The picture is empty
// when no canvas could be made.
Picture UiRenderer::ReadScreenPixels() {
    DrawIfChanged();
    if (!impl_->canvas) {
        return {};
    }
    return impl_->canvas->Read();
}

void UiRenderer::CaptureScreenshot(std::filesystem::path file, std::function<void(const Status&)> done) {
    impl_->captures.push_back({std::move(file), std::move(done)});
}

void UiRenderer::Render(World& /*world*/) {
    // Frames without a capture end here before the world is even listed.
    if (options_.drawing == Drawing::OnRequest && impl_->captures.empty()) {
        return;
    }
    DrawIfChanged();
    // The requests are taken out before any callback runs, so a callback may ask for another
    // screenshot: it joins the emptied list and is served by the next Render.
    std::vector<Impl::Capture> captures = std::move(impl_->captures);
    impl_->captures.clear();
    if (captures.empty()) {
        return;
    }
    Picture picture = impl_->canvas ? impl_->canvas->Read() : Picture{};
    const std::string unwritten =
        impl_->canvas ? std::string("the drawing cannot be read") : "nothing was drawn: " + impl_->failure;
    for (Impl::Capture& capture : captures) {
        // An empty picture covers both a missing canvas and one that could not be read; the text
        // prepared above tells the two apart. Each request gets its own outcome, so one file that
        // cannot be written does not stop the others.
        Status written = picture.empty()
                             ? Status(Error{"cannot write " + capture.file.string() + ": " + unwritten})
                             : PngFile::Save(picture, capture.file);
        if (written) {
            log::Info("Screenshot written: {}", capture.file.string());
        } else {
            log::Error("Screenshot not written: {}", written.error().message);
        }
        if (capture.done) {
            capture.done(written);
        }
    }
}

}  // namespace platform::render
