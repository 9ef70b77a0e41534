// Anchors the game library so that it exists before its first component does.
namespace app {
[[maybe_unused]] static constexpr int kGameLibraryAnchor = 0;
}
