#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundles/AssetBundle.h"
#include "platform/bundles/BundleList.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkReachability.h"
#include "platform/render/Picture.h"

namespace cards {

// Card artwork delivered after release. When created it loads the bundles downloaded earlier, then
// the shipped ones they did not replace, then asks the content server for its list and downloads
// every bundle whose checksum differs from the one the device holds. Every picture of a loaded
// bundle is found by its picture name (GetSpriteByName) and is what the screens show under that
// name.
//
// Anything a bundle or list brings that cannot be used is refused with a logged error and the
// content in use stays as it was: a listed bundle that is missing or does not load counts as
// finished, and the phase goes on.
class DownloadImages : public platform::Behaviour<DownloadImages> {
  public:
    using Picture = std::shared_ptr<const platform::render::Picture>;
    struct LoadedBundle {
        std::string name;
        platform::bundles::AssetBundle::Pictures pictures;
    };

    // The data folder's folder of downloads: bundle names come from a server, and in a folder of
    // their own none of them can be the name of another file the game keeps.
    static constexpr const char* kDownloadFolderName = "bundles";
    static constexpr const char* kShippedListName = "bundles.txt";
    static constexpr const char* kDownloadedListName = "updatedbundles.txt";
    static constexpr const char* kServerListPath = "/android/bundlesDebug.txt";
    static constexpr const char* kServerBundlePath = "/android/";
    static constexpr double kReachabilityCheckSeconds = 0.5;
    static constexpr int32_t kMaxRetries = 3;

    inline static platform::Ref<DownloadImages> instance;
    inline static std::map<std::string, Picture, std::less<>> Sprites;
    inline static std::map<std::string, std::shared_ptr<LoadedBundle>, std::less<>> LoadedBundles;
    inline static std::map<std::string, std::string, std::less<>> CurrentCRCs;
    inline static platform::StaticEvent<> OnUpdatedImagesLoaded;
    inline static platform::StaticEvent<> OnDefaultImagesLoaded;
    inline static platform::StaticEvent<> OnServerImagesLoaded;

    // ---- settings
    // The content server's base address.
    std::string _serverURL;
    // Services of the app; they outlive the scene. Shipped bundles and their list are read through
    // `http` too, from asset:/// addresses.
    platform::net::HttpClient* http = nullptr;
    const platform::net::NetworkReachability* reachability = nullptr;
    // The folder of downloaded bundles and their list, in the data folder.
    std::filesystem::path downloadFolder;
    // Where the shipped bundles and "bundles.txt" sit inside the assets folder ("" for its top).
    std::string shippedFolder;
    // Also hands every loaded picture to the world's artwork under its name, so that images naming it
    // show it instead of the drawn artwork.
    bool showInArtwork = true;
    platform::bundles::AssetBundle::Decoder decode = platform::bundles::AssetBundle::DecodeWithRenderModule;

    // ---- run time
    int32_t pendingLoads = 0;
    int32_t tries = 0;

    static const platform::render::Picture* GetSpriteByName(std::string_view name);
    // Unloads the bundle of this name, if one is loaded, with the pictures it brought.
    void TryUnload(const std::string& bundleName);
    void UnloadAll();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    enum class Source { Downloaded, Shipped };

    platform::Routine RunPhases();
    platform::Routine LoadDownloaded();
    platform::Routine LoadShipped();
    platform::Routine CheckServer();
    // Starts loading each listed bundle with a plain name (a shipped one only when no download
    // replaced it), counted in pendingLoads.
    void StartLoads(const std::vector<platform::bundles::BundleRecord>& records, Source source);
    platform::Routine LoadBundle(std::string name, Source source, std::string checksum);
    platform::Routine WaitForPendingLoads();

    void Install(const std::string& name, platform::bundles::AssetBundle bundle);
    void RecordDownload(const std::string& name, const std::string& checksum) const;
    std::string ShippedUrl(std::string_view name) const;
    std::string ServerAddress(const std::string& path) const;
    std::filesystem::path DownloadedFile(std::string_view name) const { return downloadFolder / name; }
};

}  // namespace cards
