#include "cards/DownloadImages.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/AssetRequestClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/PendingResponse.h"
#include "platform/render/ArtworkCatalog.h"

namespace cards {

namespace {

namespace log = platform::log;
using platform::bundles::AssetBundle;
using platform::bundles::BundleList;
using platform::bundles::BundleRecord;
using platform::net::HttpRequest;
using platform::net::PendingResponse;

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::generic_category().message(errno);
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = std::generic_category().message(errno);
        return std::nullopt;
    }
    return bytes;
}

// Through a file beside the target, so that a run stopped half-way never leaves half a bundle or
// half a list to be read at the next start.
platform::Status WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(partial, ignored);
            return platform::Error{"cannot write " + file.string() + ": " +
                                   std::generic_category().message(errno)};
        }
    }
    std::error_code renamed;
    std::filesystem::rename(partial, file, renamed);
    if (renamed) {
        std::filesystem::remove(partial, ignored);
        return platform::Error{"cannot write " + file.string() + ": " + renamed.message()};
    }
    return {};
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

const platform::render::Picture* DownloadImages::GetSpriteByName(std::string_view name) {
    auto found = Sprites.find(name);
    return found == Sprites.end() ? nullptr : found->second.get();
}

void DownloadImages::Awake() {
    instance = this;
    Sprites.clear();
    LoadedBundles.clear();
    CurrentCRCs.clear();
    tries = 0;
    StartCoroutine(RunPhases());
}

void DownloadImages::OnDestroy() {
    UnloadAll();
    OnUpdatedImagesLoaded.RemoveAllListeners();
    OnDefaultImagesLoaded.RemoveAllListeners();
    OnServerImagesLoaded.RemoveAllListeners();
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void DownloadImages::TryUnload(const std::string& bundleName) {
    auto found = LoadedBundles.find(bundleName);
    if (found == LoadedBundles.end()) {
        return;
    }
    const std::shared_ptr<LoadedBundle> bundle = found->second;
    LoadedBundles.erase(found);
    for (const auto& [name, picture] : bundle->pictures) {
        // A picture of the same name from a bundle loaded later stays.
        auto registered = Sprites.find(name);
        if (registered != Sprites.end() && registered->second == picture) {
            Sprites.erase(registered);
            if (showInArtwork) {
                platform::render::ArtworkCatalog::Of(world()).RemovePicture(name);
            }
        }
    }
}

void DownloadImages::UnloadAll() {
    while (!LoadedBundles.empty()) {
        TryUnload(LoadedBundles.begin()->first);
    }
    Sprites.clear();
}

platform::Routine DownloadImages::RunPhases() {
    co_await LoadDownloaded();
    co_await LoadShipped();
    co_await CheckServer();
}

platform::Routine DownloadImages::WaitForPendingLoads() {
    while (pendingLoads > 0) {
        co_await platform::NextFrame();
    }
}

platform::Routine DownloadImages::LoadDownloaded() {
    pendingLoads = 0;
    const std::filesystem::path listFile = DownloadedFile(kDownloadedListName);
    std::error_code missing;
    if (!std::filesystem::exists(listFile, missing)) {
        OnUpdatedImagesLoaded.Raise();
        co_return;
    }
    std::string error;
    std::optional<std::string> text = ReadWholeFile(listFile, error);
    auto records =
        text ? BundleList::Parse(*text) : platform::Result<std::vector<BundleRecord>>(platform::Error{error});
    if (!records) {
        // The shipped bundles and the server's list still give the device its content.
        log::Error("ERROR reading {}: {}", listFile.string(), records.error().message);
        OnUpdatedImagesLoaded.Raise();
        co_return;
    }
    StartLoads(*records, Source::Downloaded);
    co_await WaitForPendingLoads();
    OnUpdatedImagesLoaded.Raise();
}

platform::Routine DownloadImages::LoadShipped() {
    pendingLoads = 0;
    const PendingResponse answer(http, HttpRequest::Get(ShippedUrl(kShippedListName)), *this,
                                 "no HTTP client is set for the shipped bundles");
    co_await answer.Arrival();
    std::string error = answer.response().ErrorText();
    std::optional<std::vector<BundleRecord>> records;
    if (error.empty()) {
        auto parsed = BundleList::Parse(answer.response().body);
        if (parsed) {
            records = std::move(parsed).value();
        } else {
            error = parsed.error().message;
        }
    }
    if (!records) {
        log::Error("ERROR reading default bundles.txt: " + error);
        OnDefaultImagesLoaded.Raise();
        co_return;
    }
    StartLoads(*records, Source::Shipped);
    co_await WaitForPendingLoads();
    OnDefaultImagesLoaded.Raise();
}

void DownloadImages::StartLoads(const std::vector<BundleRecord>& records, Source source) {
    for (const BundleRecord& record : records) {
        // A bundle downloaded earlier wins over the shipped one.
        if (source == Source::Shipped && LoadedBundles.contains(record.name)) {
            continue;
        }
        if (!BundleList::IsPlainFileName(record.name)) {
            log::Error("ERROR loading bundle '{}': its name is no plain file name", record.name);
            continue;
        }
        ++pendingLoads;
        const std::string checksum = record.checksum.value_or("");
        CurrentCRCs[record.name] = checksum;
        StartCoroutine(LoadBundle(record.name, source, checksum));
    }
}

platform::Routine DownloadImages::LoadBundle(std::string name, Source source, std::string checksum) {
    if (LoadedBundles.contains(name)) {
        TryUnload(name);
        co_await platform::NextFrame();
    }
    std::optional<std::string> bytes;
    std::string error;
    if (source == Source::Downloaded) {
        bytes = ReadWholeFile(DownloadedFile(name), error);
        // As an asset read is: the bundle is there in a later frame.
        co_await platform::NextFrame();
    } else {
        const PendingResponse answer(http, HttpRequest::Get(ShippedUrl(name)), *this,
                                     "no HTTP client is set for the shipped bundles");
        co_await answer.Arrival();
        error = answer.response().ErrorText();
        if (error.empty()) {
            bytes = answer.response().body;
        }
    }
    if (bytes) {
        if (auto bundle = AssetBundle::Read(*bytes, decode)) {
            Install(name, std::move(bundle).value());
        } else {
            error = bundle.error().message;
            bytes.reset();
        }
    }
    if (!bytes) {
        log::Error("ERROR loading bundle '{}' ({}): {}", name,
                   source == Source::Downloaded ? "downloaded" : "shipped", error);
        // The device does not hold this copy, so the server's list brings it again.
        auto held = CurrentCRCs.find(name);
        if (held != CurrentCRCs.end() && held->second == checksum) {
            CurrentCRCs.erase(held);
        }
    }
    // Counted as finished whether it loaded or not: the phase waits for every started load.
    --pendingLoads;
}

platform::Routine DownloadImages::CheckServer() {
    std::optional<std::vector<BundleRecord>> records;
    while (!records) {
        const PendingResponse answer(http, HttpRequest::Get(ServerAddress(kServerListPath)), *this,
                                     "no HTTP client is set for the content server");
        co_await answer.Arrival();
        std::string error = answer.response().ErrorText();
        if (error.empty()) {
            auto parsed = BundleList::Parse(answer.response().body);
            if (parsed) {
                records = std::move(parsed).value();
                break;
            }
            error = "the list is refused: " + parsed.error().message;
        }
        log::Error("ERROR getting server bundles: " + error);
        if (tries >= kMaxRetries) {
            co_return;
        }
        ++tries;
        do {
            co_await platform::WaitForSecondsRealtime(kReachabilityCheckSeconds);
        } while (reachability && !reachability->IsReachable());
    }

    bool anyChanged = false;
    for (const BundleRecord& record : *records) {
        if (!BundleList::IsPlainFileName(record.name)) {
            log::Warning("skipping the server's bundle '{}': its name is no plain file name", record.name);
            continue;
        }
        // Stored beside the downloads, the list itself and the files being written are no bundles.
        if (record.name == kDownloadedListName || record.name.ends_with(".partial")) {
            log::Warning("skipping the server's bundle '{}': the name is the device's own", record.name);
            continue;
        }
        auto held = CurrentCRCs.find(record.name);
        if (record.checksum && held != CurrentCRCs.end() && held->second == *record.checksum) {
            continue;
        }
        anyChanged = true;
        HttpRequest request = HttpRequest::Get(ServerAddress(kServerBundlePath + record.name));
        request.maxBodyBytes = AssetBundle::kMaxFileBytes;
        const PendingResponse answer(http, std::move(request), *this,
                                     "no HTTP client is set for the content server");
        co_await answer.Arrival();
        if (std::string error = answer.response().ErrorText(); !error.empty()) {
            log::Error("ERROR downloading bundle from server: " + error);
            continue;
        }
        const std::string& bytes = answer.response().body;
        if (record.checksum) {
            if (auto listed = BundleList::ReadChecksum(*record.checksum)) {
                const std::string arrived = BundleList::ChecksumOf(bytes);
                if (BundleList::ReadChecksum(arrived) != listed) {
                    log::Error(
                        "ERROR downloading bundle from server: '{}' arrived with the checksum {}, the list "
                        "says {}; the copy in use stays",
                        record.name, arrived, *record.checksum);
                    continue;
                }
            }
        }
        auto bundle = AssetBundle::Read(bytes, decode);
        if (!bundle) {
            log::Error("ERROR loading bundle '{}' (from the server): {}; the copy in use stays", record.name,
                       bundle.error().message);
            continue;
        }
        if (platform::Status written = WriteWholeFile(DownloadedFile(record.name), bytes); !written) {
            log::Error("ERROR downloading bundle from server: " + written.error().message);
            continue;
        }
        TryUnload(record.name);
        Install(record.name, std::move(bundle).value());
        const std::string checksum = record.checksum.value_or("");
        RecordDownload(record.name, checksum);
        CurrentCRCs[record.name] = checksum;
        log::Info("Downloaded bundle {} ({})", record.name, checksum);
    }
    if (!anyChanged) {
        log::Info("No new bundles from server.");
    }
    OnServerImagesLoaded.Raise();
}

void DownloadImages::Install(const std::string& name, AssetBundle bundle) {
    auto loaded = std::make_shared<LoadedBundle>(LoadedBundle{name, bundle.pictures()});
    for (const auto& [pictureName, picture] : loaded->pictures) {
        Sprites[pictureName] = picture;
        if (showInArtwork) {
            platform::render::ArtworkCatalog::Of(world()).AddPicture(pictureName, *picture);
        }
    }
    log::Info("Loaded bundle {}: {} pictures", name, loaded->pictures.size());
    LoadedBundles[name] = std::move(loaded);
}

void DownloadImages::RecordDownload(const std::string& name, const std::string& checksum) const {
    const std::filesystem::path listFile = DownloadedFile(kDownloadedListName);
    std::string rebuilt;
    std::error_code missing;
    if (std::filesystem::exists(listFile, missing)) {
        std::string error;
        std::optional<std::string> text = ReadWholeFile(listFile, error);
        if (!text) {
            log::Error("ERROR reading {}: {}; it is written anew", listFile.string(), error);
        }
        const std::string kept = text.value_or("");
        bool found = false;
        for (std::string_view line : SplitAt(kept, '\n')) {
            const std::vector<std::string_view> fields = SplitAt(line, ' ');
            if (fields.size() < 2 || fields[0].empty()) {
                continue;
            }
            const bool same = fields[0] == name;
            found = found || same;
            rebuilt += std::string(fields[0]) + " " + (same ? checksum : std::string(fields[1])) + "\n";
        }
        if (!found) {
            rebuilt += name + " " + checksum + "\n";
        }
    } else {
        rebuilt = name + " " + checksum + "\n";
    }
    if (platform::Status written = WriteWholeFile(listFile, rebuilt); !written) {
        log::Error("ERROR recording the download of {}: {}", name, written.error().message);
    }
}

std::string DownloadImages::ServerAddress(const std::string& path) const {
    // A base written with a final '/' ("http://host/") names the same server.
    std::string_view base = _serverURL;
    while (base.ends_with('/')) {
        base.remove_suffix(1);
    }
    return std::string(base) + path;
}

std::string DownloadImages::ShippedUrl(std::string_view name) const {
    return platform::net::AssetRequestClient::UrlFor(
        shippedFolder.empty() ? std::string(name) : shippedFolder + "/" + std::string(name));
}

}  // namespace cards
