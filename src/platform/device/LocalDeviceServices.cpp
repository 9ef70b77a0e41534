/*
 * Serves device requests with POSIX calls and plain files. Create settles both identifiers and
 * fills in empty machine descriptions before the object exists, so the getters only return stored
 * values. LoadOrCreateIdentifier does the identifier work through a pair of functions, one that
 * checks stored text and one that makes new text. Opened addresses become child processes, whose
 * ids stay in openers_ until CollectFinishedOpeners reaps them. A share writes its files first and
 * then sets the clipboard, while a screen capture is handed to the installed handler. Advertising
 * answers are posted to the main thread's queue instead of being called back directly.
 */
#include "platform/device/LocalDeviceServices.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <future>
#include <optional>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <fmt/std.h>

#include "platform/device/Guid.h"
#include "platform/log/Log.h"

namespace platform::device {
namespace {

constexpr std::string_view kDeviceIdentifierFile = "device-id";
constexpr std::string_view kAdvertisingIdentifierFile = "advertising-id";

std::string SystemError(int number) {
    return std::error_code(number, std::generic_category()).message();
}

std::string Trim(std::string_view text) {
    // The cast matters: std::isspace is undefined for negative values, which a plain char holds
    // for bytes above 127 where char is signed.
    auto isSpace = [](char character) {
        return std::isspace(static_cast<unsigned char>(character)) != 0;
    };
    // The empty test comes first because front() and back() are undefined on an empty view. Text
    // made only of spaces ends here as an empty string.
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// 32 lowercase hexadecimal digits, the form phones report their own in.
std::optional<std::string> ReadDeviceIdentifier(std::string_view text) {
    // Uppercase digits, dashes and any other length are rejected, so empty text from a missing or
    // blank file also counts as no identifier.
    const bool valid =
        text.size() == 32 && std::all_of(text.begin(), text.end(), [](char character) {
            return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f');
        });
    return valid ? std::optional(std::string(text)) : std::nullopt;
}

// Must produce text that ReadDeviceIdentifier accepts, or the stored identifier would be replaced
// at the next start.
std::string NewDeviceIdentifier() {
    return Guid::NewRandom().ToHex();
}

// Kept in lowercase whatever case the file holds, so that one device reports one text.
std::optional<std::string> ReadAdvertisingIdentifier(std::string_view text) {
    // Only the returned text is normalised; the file keeps the spelling it had.
    const auto guid = Guid::Parse(text);
    return guid ? std::optional(guid->ToString()) : std::nullopt;
}

std::string NewAdvertisingIdentifier() {
    return Guid::NewRandom().ToString();
}

// A file that cannot be opened gives an empty string, which callers leave to the identifier check
// to reject. Trimming also drops the '\r' of a file saved with Windows line ends.
std::string ReadFirstLine(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return Trim(line);
}

// Syncing a file does not by itself make its name durable. The folder entry created by a link or
// rename needs its own fsync.
Status SyncFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return Error{fmt::format("cannot open {}: {}", folder, SystemError(errno))};
    }
    const int result = ::fsync(descriptor);
    // Saved at once, since close may overwrite errno before the message is built.
    const int error = errno;
    ::close(descriptor);
    if (result != 0) {
        return Error{fmt::format("cannot sync {}: {}", folder, SystemError(error))};
    }
    return {};
}

// Writes the text to a new file and makes it durable before anyone can see it under its real name.
Status WriteNewFile(const std::filesystem::path& file, std::string_view text) {
    // O_EXCL makes the call fail if the name is taken, so existing content is never overwritten.
    // O_CLOEXEC keeps the descriptor out of launchers started from another thread.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return Error{fmt::format("cannot create {}: {}", file, SystemError(errno))};
    }
    const std::string line = std::string(text) + "\n";
    // write may accept only part of the data. With a 33-byte line and 20 bytes taken, the next
    // pass starts at offset 20 and asks for the remaining 13.
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t result = ::write(descriptor, line.data() + written, line.size() - written);
        // A signal interrupted the call before anything was written, so the same range is tried
        // again.
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            // A result of zero sets no errno, so EIO stands in to keep the message meaningful and
            // the loop from spinning.
            const int error = result < 0 ? errno : EIO;
            ::close(descriptor);
            return Error{fmt::format("cannot write {}: {}", file, SystemError(error))};
        }
        written += static_cast<size_t>(result);
    }
    if (::fsync(descriptor) != 0) {
        const int error = errno;
        ::close(descriptor);
        return Error{fmt::format("cannot sync {}: {}", file, SystemError(error))};
    }
    ::close(descriptor);
    return {};
}

using ReadIdentifier = std::optional<std::string> (*)(std::string_view text);
using NewIdentifier = std::string (*)();

// Reads the identifier kept in the file, or makes one and keeps it. Two programs starting together
// over one folder agree on a single identifier: the new file is published with a hard link, which,
// unlike a rename, fails when the name is already taken, and the loser reads the winner's.
Result<std::string> LoadOrCreateIdentifier(const std::filesystem::path& folder, std::string_view name,
                                           ReadIdentifier read, NewIdentifier generate) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return Error{fmt::format("cannot create the data folder {}: {}", folder, error.message())};
    }

    const std::filesystem::path file = folder / name;
    // Remembered for the publishing step below, which differs between filling a free name and
    // replacing an invalid file.
    const bool exists = std::filesystem::exists(file, error);
    if (error) {
        return Error{fmt::format("cannot look for {}: {}", file, error.message())};
    }
    if (exists) {
        if (auto stored = read(ReadFirstLine(file))) {
            return std::move(*stored);
        }
        log::Warning("device: {} holds no valid identifier; a new one replaces it", file);
    }

    const std::string identifier = generate();
    // The temporary file sits in the same folder because neither rename nor link works across file
    // systems. The random part keeps programs starting together, and the two identifier files,
    // from sharing a temporary name.
    const std::filesystem::path temporary =
        folder / fmt::format("{}.{}.tmp", name, Guid::NewRandom().ToHex());
    if (Status written = WriteNewFile(temporary, identifier); !written.ok()) {
        std::filesystem::remove(temporary, error);
        return written.error();
    }

    std::string result = identifier;
    if (exists) {
        // The name is occupied by the invalid file, so a link would fail with EEXIST; rename
        // replaces it in one step, and readers see either the old file or the complete new one.
        std::filesystem::rename(temporary, file, error);
        if (error) {
            // Copied before the clean-up, because remove reuses the same error object and would
            // clear the reason.
            const std::string message = error.message();
            std::filesystem::remove(temporary, error);
            return Error{fmt::format("cannot replace {}: {}", file, message)};
        }
    } else {
        const int linked = ::link(temporary.c_str(), file.c_str());
        // Taken before remove, whose own system calls may change errno.
        const int linkError = errno;
        // Right in both outcomes: after a successful link the data lives on under the real name,
        // and after a failed one the temporary file has no further use.
        std::filesystem::remove(temporary, error);
        if (linked != 0 && linkError != EEXIST) {
            return Error{fmt::format("cannot create {}: {}", file, SystemError(linkError))};
        }
        // Only EEXIST gets this far, meaning another program published first. Its identifier is
        // returned and the one generated here is dropped.
        if (linked != 0) {
            auto winner = read(ReadFirstLine(file));
            if (!winner) {
                return Error{fmt::format("{} was written by another program with no valid identifier", file)};
            }
            result = std::move(*winner);
        }
    }
    if (Status synced = SyncFolder(folder); !synced.ok()) {
        // The identifier is in place; only a power cut in the next moments could lose it.
        log::Warning("device: {}", synced.error().message);
    }
    return result;
}

// Gives, for example, "Desktop x86_64", or plain "Desktop" when uname fails.
std::string MachineModel() {
    utsname names{};
    if (::uname(&names) != 0) {
        return "Desktop";
    }
    return fmt::format("Desktop {}", names.machine);
}

// The distribution's name from os-release, then the kernel's: "Debian GNU/Linux 12 (bookworm) / Linux 6.1.0".
std::string MachineOperatingSystem() {
    std::string distribution;
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);) {
        constexpr std::string_view kKey = "PRETTY_NAME=";
        if (line.starts_with(kKey)) {
            distribution = Trim(std::string_view(line).substr(kKey.size()));
            // The size test keeps a lone quote from counting as both opening and closing mark;
            // size - 2 would wrap around for it. A quoted "Debian" of 8 characters becomes the 6
            // between the quotes.
            if (distribution.size() >= 2 && (distribution.front() == '"' || distribution.front() == '\'') &&
                distribution.back() == distribution.front()) {
                distribution = distribution.substr(1, distribution.size() - 2);
            }
            break;
        }
    }
    utsname names{};
    std::string kernel = ::uname(&names) == 0 ? fmt::format("{} {}", names.sysname, names.release) : "Linux";
    // With no readable PRETTY_NAME the kernel part stands alone, so the result is never empty.
    return distribution.empty() ? kernel : fmt::format("{} / {}", distribution, kernel);
}

// Starts the launcher with the address as its single argument. No shell sees the address, so
// nothing in it is ever read as a command; the scheme check has already ruled out a leading '-'.
Result<pid_t> StartOpener(const std::string& opener, const std::string& address) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // A browser started from a terminal must not read the game's input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Signals blocked or ignored here (by a worker thread's set-up, by a server ignoring SIGPIPE)
    // would otherwise carry over into the launcher.
    sigset_t none;
    // An empty mask unblocks every signal in the child, while the second set returns only SIGPIPE
    // to its default action.
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The mask and the default set take effect only when their flags are set here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program = opener;
    // The argument array needs writable char pointers, so both texts are copied into local strings
    // that outlive the spawn call.
    std::string argument = address;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t process = 0;
    const int result = ::posix_spawnp(&process, program.c_str(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself instead of setting errno. The caller owns the
    // returned process id and has to reap it.
    if (result != 0) {
        return Error{fmt::format("cannot start {}: {}", opener, SystemError(result))};
    }
    return process;
}

}  // namespace

Result<std::unique_ptr<LocalDeviceServices>> LocalDeviceServices::Create(Options options,
                                                                         MainThreadQueue& mainThread) {
    if (options.dataFolder.empty()) {
        return Error{"device services need a data folder for their identifiers"};
    }
    // The two files are made side by side on a first start: each waits for its own disk syncs.
    std::future<Result<std::string>> advertisingIdentifier;
    if (options.advertisingIdentifier.empty()) {
        // The folder is captured by copy, so the task does not touch options while this thread
        // goes on using it. If Create returns early, the destructor of a future from std::async
        // waits for the task to end.
        advertisingIdentifier = std::async(std::launch::async, [folder = options.dataFolder] {
            return LoadOrCreateIdentifier(folder, kAdvertisingIdentifierFile, ReadAdvertisingIdentifier,
                                          NewAdvertisingIdentifier);
        });
    }
    auto deviceIdentifier = LoadOrCreateIdentifier(options.dataFolder, kDeviceIdentifierFile,
                                                   ReadDeviceIdentifier, NewDeviceIdentifier);
    if (!deviceIdentifier.ok()) {
        return Error{"device identifier: " + deviceIdentifier.error().message};
    }
    // Valid only if the task was started; an identifier given in the options is used as it is,
    // without being checked or written to disk.
    if (advertisingIdentifier.valid()) {
        auto advertising = advertisingIdentifier.get();
        if (!advertising.ok()) {
            return Error{"advertising identifier: " + advertising.error().message};
        }
        options.advertisingIdentifier = std::move(advertising).value();
    }
    if (options.deviceModel.empty()) {
        options.deviceModel = MachineModel();
    }
    if (options.operatingSystem.empty()) {
        options.operatingSystem = MachineOperatingSystem();
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<LocalDeviceServices>(
        new LocalDeviceServices(std::move(options), mainThread, std::move(deviceIdentifier).value()));
}

LocalDeviceServices::LocalDeviceServices(Options options, MainThreadQueue& mainThread,
                                         std::string deviceIdentifier)
    : options_(std::move(options)), mainThread_(mainThread), deviceIdentifier_(std::move(deviceIdentifier)) {}

LocalDeviceServices::~LocalDeviceServices() {
    CollectFinishedOpeners();
}

bool LocalDeviceServices::RequestAdvertisingIdentifier(AdvertisingIdentifierCallback callback) {
    // A refusal is final: the callback is dropped and never called.
    if (!options_.advertisingRequestAccepted) {
        return false;
    }
    // An error overrides the other settings. With advertisingError "denied" and tracking enabled,
    // the callback receives an empty identifier, false and "denied".
    const bool failed = !options_.advertisingError.empty();
    // The answer carries copies, not this object, so it stays safe to deliver whatever happens to
    // the services before the next frame.
    mainThread_.Post([callback = std::move(callback),
                      identifier = failed ? std::string() : options_.advertisingIdentifier,
                      tracking = !failed && options_.trackingEnabled, error = options_.advertisingError] {
        // Calling an empty std::function would throw on the main thread.
        if (callback) {
            callback(identifier, tracking, error);
        }
    });
    return true;
}

std::string LocalDeviceServices::DeviceUniqueIdentifier() const {
    return deviceIdentifier_;
}

std::string LocalDeviceServices::DeviceModel() const {
    return options_.deviceModel;
}

std::string LocalDeviceServices::OperatingSystem() const {
    return options_.operatingSystem;
}

std::string LocalDeviceServices::AppVersion() const {
    return options_.appVersion;
}

std::string LocalDeviceServices::PackageIdentifier() const {
    return options_.packageIdentifier;
}

bool LocalDeviceServices::IsAppleDevice() const {
    return options_.appleDevice;
}

Status LocalDeviceServices::OpenAddress(std::string_view address) {
    // Sweeping here keeps ended launchers from piling up as zombies in a long run that opens many
    // addresses.
    CollectFinishedOpeners();
    if (Status checked = CheckOpenableAddress(address); !checked.ok()) {
        log::Warning("device: {}", checked.error().message);
        return checked;
    }
    // Recorded once the check passes and before the launch, so an address stays in the list even
    // if its launcher cannot start.
    openedAddresses_.emplace_back(address);
    if (options_.addressOpener.empty()) {
        log::Info("device: open address {:?} (no program set to open addresses)", address);
        return {};
    }
    auto started = StartOpener(options_.addressOpener, std::string(address));
    if (!started.ok()) {
        log::Warning("device: cannot open {:?}: {}", address, started.error().message);
        return Error{fmt::format("cannot open {:?}: {}", address, started.error().message)};
    }
    log::Info("device: open address {:?} with {}", address, options_.addressOpener);
    // Keeps the process id for reaping and the address for the warning if the launcher fails
    // later.
    openers_.push_back({*started, std::string(address)});
    return {};
}

void LocalDeviceServices::CollectFinishedOpeners() {
    // The predicate returns true for entries to forget. Once waitpid has reported an ended child
    // its id may be reused by the system, so that entry must not be polled again.
    std::erase_if(openers_, [this](const RunningOpener& opener) {
        int status = 0;
        const pid_t result = ::waitpid(opener.process, &status, WNOHANG);
        // With WNOHANG, zero means the launcher is still running; it stays listed for the next
        // sweep.
        if (result == 0) {
            return false;
        }
        if (result < 0) {
            // Reaped elsewhere (a SIGCHLD handler set to ignore children): nothing more to learn.
            return errno != EINTR;
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            log::Warning("device: {} could not open {:?} (exit status {})", options_.addressOpener,
                         opener.address, WEXITSTATUS(status));
        } else if (WIFSIGNALED(status)) {
            log::Warning("device: {} ended by signal {} while opening {:?}", options_.addressOpener,
                         WTERMSIG(status), opener.address);
        }
        return true;
    });
}

Status LocalDeviceServices::Share(const ShareRequest& request) {
    // Checked before anything is created, so a share with a missing attachment leaves no files
    // behind.
    if (!request.file.empty()) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(request.file, error)) {
            log::Warning("device: cannot share {}: no such file", request.file);
            return Error{fmt::format("cannot share {}: no such file", request.file)};
        }
    }
    // A desktop has no share sheet: what would go to another app is kept where the player can take
    // it, and the text is put on the clipboard to paste.
    std::error_code error;
    const std::filesystem::path folder = options_.dataFolder / "shared";
    std::filesystem::create_directories(folder, error);
    if (error) {
        log::Warning("device: cannot create {}: {}", folder, error.message());
        return Error{fmt::format("cannot create {}: {}", folder, error.message())};
    }
    // One random stem serves both files, so a text and its attachment can be matched by name:
    // share-0a1b2c3d4e5f.txt goes with share-0a1b2c3d4e5f.png.
    const std::string stem = fmt::format("share-{}", Guid::NewRandom().ToHex().substr(0, 12));
    const std::filesystem::path textFile = folder / (stem + ".txt");
    if (Status written = WriteNewFile(textFile, request.body); !written.ok()) {
        log::Warning("device: {}", written.error().message);
        return written;
    }
    std::filesystem::path copied;
    if (!request.file.empty()) {
        copied = folder / (stem + request.file.extension().string());
        // Without copy options an existing target is reported as an error and not overwritten.
        std::filesystem::copy_file(request.file, copied, error);
        if (error) {
            log::Warning("device: cannot copy {} to {}: {}", request.file, copied, error.message());
            return Error{fmt::format("cannot copy {}: {}", request.file, error.message())};
        }
    }
    // Reached only after the files are written, so a failed share changes neither the clipboard
    // nor sharedItems_.
    SetClipboardText(request.body);
    // The text may carry the player's code, which is an id: the log tells where it is, not what.
    log::Info("device: shared {} characters ({}) into {}{}{}", request.body.size(), request.mimeType,
              textFile, copied.empty() ? "" : " and ", copied.empty() ? "" : copied.string());
    sharedItems_.push_back(request);
    return {};
}

std::string LocalDeviceServices::ClipboardText() const {
    return clipboardReader_ ? clipboardReader_() : clipboard_;
}

void LocalDeviceServices::SetClipboardText(std::string_view text) {
    // With a writer installed the in-memory text is left alone, so removing the handlers later
    // brings back whatever clipboard_ held before.
    if (clipboardWriter_) {
        clipboardWriter_(text);
        return;
    }
    clipboard_ = std::string(text);
}

Status LocalDeviceServices::CaptureScreen(const std::filesystem::path& file) {
    // The target is settled before the handler is looked at, so an unusable path is reported even
    // when no renderer is installed.
    auto target = CaptureTarget(options_.dataFolder, file);
    if (!target.ok()) {
        log::Warning("device: {}", target.error().message);
        return target.error();
    }
    if (!screenCapture_) {
        log::Warning("device: no renderer to capture the screen into {}", *target);
        return Error{"no renderer to capture the screen"};
    }
    Status captured = screenCapture_(*target);
    if (!captured.ok()) {
        log::Warning("device: cannot capture the screen into {}: {}", *target, captured.error().message);
    }
    return captured;
}

void LocalDeviceServices::SetScreenCaptureHandler(ScreenCaptureHandler handler) {
    screenCapture_ = std::move(handler);
}

void LocalDeviceServices::SetClipboardHandlers(ClipboardReader reader, ClipboardWriter writer) {
    // Both or neither: text written through one clipboard must be read back from the same one.
    if (!reader || !writer) {
        // Clearing both sends ClipboardText and SetClipboardText back to clipboard_, which is also
        // how a caller uninstalls its handlers.
        reader = nullptr;
        writer = nullptr;
    }
    clipboardReader_ = std::move(reader);
    clipboardWriter_ = std::move(writer);
}

// Returns the live list, not a copy: a later OpenAddress shows through the reference and may
// invalidate iterators into it. SharedItems behaves the same way with Share.
const std::vector<std::string>& LocalDeviceServices::OpenedAddresses() const {
    return openedAddresses_;
}

const std::vector<ShareRequest>& LocalDeviceServices::SharedItems() const {
    return sharedItems_;
}

}  // namespace platform::device
