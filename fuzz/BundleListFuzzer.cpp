// The bundle list reader on any bytes: it must refuse or read them, never crash, and what it reads
// must hold to the list's own rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/bundles/BundleList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto records = platform::bundles::BundleList::Parse(text);
    if (!records) {
        return 0;
    }
    for (const auto& record : *records) {
        // Names are never empty and never hold the separators the reader splits at.
        if (record.name.empty() || record.name.find_first_of(" \n") != std::string::npos ||
            (record.checksum && record.checksum->find_first_of(" \n") != std::string::npos)) {
            std::abort();
        }
        // What the reader took, read again, gives the same record.
        auto again = platform::bundles::BundleList::Parse(platform::bundles::BundleList::Format(record));
        if (!again || again->size() != 1 || again->front() != record) {
            std::abort();
        }
        platform::bundles::BundleList::IsPlainFileName(record.name);
        if (record.checksum) {
            platform::bundles::BundleList::ReadChecksum(*record.checksum);
        }
    }
    return 0;
}
