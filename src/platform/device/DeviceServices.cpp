/*
 * Checks addresses and file names as plain text before a device service acts on them; neither
 * check touches the disk or the network. Addresses are accepted by list, so whatever matches no
 * known scheme falls through to the refusal at the end. Each refusal returns an Error whose
 * message says why.
 */
#include "platform/device/DeviceServices.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>
#include <fmt/std.h>

namespace platform::device {
namespace {

bool IsControl(char character) {
    // Where char is signed, the bytes of UTF-8 letters are negative and would count as below 0x20
    // without this cast.
    const auto code = static_cast<unsigned char>(character);
    return code < 0x20 || code == 0x7f;
}

bool EqualsIgnoringCase(std::string_view left, std::string_view right) {
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

Status DeviceServices::CheckOpenableAddress(std::string_view address) {
    if (address.empty()) {
        return Error{"no address to open"};
    }
    if (std::any_of(address.begin(), address.end(), IsControl)) {
        return Error{fmt::format("cannot open {:?}: it holds control characters", address)};
    }
    const size_t colon = address.find(':');
    // Text without a colon leaves both parts empty and so ends at the last refusal.
    const std::string_view scheme = colon == std::string_view::npos ? "" : address.substr(0, colon);
    const std::string_view rest = colon == std::string_view::npos ? "" : address.substr(colon + 1);
    if (EqualsIgnoringCase(scheme, "http") || EqualsIgnoringCase(scheme, "https")) {
        if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/') {
            return Error{fmt::format("cannot open {:?}: a web address needs a host", address)};
        }
        return {};
    }
    if (EqualsIgnoringCase(scheme, "mailto")) {
        if (rest.empty()) {
            return Error{fmt::format("cannot open {:?}: an e-mail address needs a recipient", address)};
        }
        return {};
    }
    return Error{fmt::format(
        "cannot open {:?}: only web (http, https) and e-mail (mailto) addresses are opened", address)};
}

Result<std::filesystem::path> DeviceServices::CaptureTarget(const std::filesystem::path& dataFolder,
                                                            const std::filesystem::path& file) {
    if (file.empty() || !file.has_filename()) {
        return Error{fmt::format("cannot capture the screen into {}: no file name", file)};
    }
    if (file.is_absolute()) {
        return file;
    }
    // Compares whole path parts: "..a.png" passes, but "a/../b.png" is refused although it would
    // stay inside.
    if (std::any_of(file.begin(), file.end(),
                    [](const std::filesystem::path& part) { return part == ".."; })) {
        return Error{fmt::format("cannot capture the screen into {}: it leaves the data folder", file)};
    }
    return dataFolder / file;
}

}  // namespace platform::device
