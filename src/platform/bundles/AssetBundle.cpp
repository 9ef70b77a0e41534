/*
 * Turns a ZIP archive held in memory into a map of decoded pictures, stopping at the first error.
 * Read opens the archive with libzip, then takes each entry through the same steps: name check,
 * size check, unpacking, PNG header check, decoding and storing. The order matters, because each
 * bound is tested before the step that would spend the memory. Running totals of unpacked bytes
 * and pixels carry over from entry to entry, so the limits hold for the bundle as a whole.
 */
#include "platform/bundles/AssetBundle.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "platform/render/PngFile.h"

namespace platform::bundles {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::string_view kPictureExtension = ".png";

// The text belongs to the error object, so it is copied into a string here, before the caller
// calls zip_error_fini.
std::string ZipErrorText(zip_error_t* error) {
    return zip_error_strerror(error);
}

// zip_discard closes the archive without writing anything back and also releases the source it was
// opened from.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// The caller makes sure that four bytes exist from `at` on. Each byte is widened to unsigned
// before the shift, since a byte of 0x80 or more shifted by 24 would not fit a signed int. The
// bytes 00 00 01 00 give 256.
uint32_t BigEndian32(std::span<const uint8_t> bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
}

// The signature and the header chunk, read before the image loader sees the bytes: a tiny file that
// claims a huge picture would otherwise have the loader ask for gigabytes.
Status CheckPngHeader(std::span<const uint8_t> bytes, uint64_t& pixels) {
    // The signature takes 8 bytes, the first chunk's length and type 8 more, and the header data
    // 13. So the length lies at byte 8, the type at 12, the width at 16 and the height at 20.
    constexpr size_t kHeaderEnd = 8 + 8 + 13;
    if (bytes.size() < kHeaderEnd || !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
        return Error{"it is not a PNG file"};
    }
    const std::string_view chunk(reinterpret_cast<const char*>(bytes.data()) + 12, 4);
    if (BigEndian32(bytes, 8) != 13 || chunk != "IHDR") {
        return Error{"its PNG header is broken"};
    }
    const uint32_t width = BigEndian32(bytes, 16);
    const uint32_t height = BigEndian32(bytes, 20);
    if (width == 0 || height == 0 || width > AssetBundle::kMaxPictureSide ||
        height > AssetBundle::kMaxPictureSide) {
        return Error{fmt::format("its picture is {}x{}; pictures are 1 to {} pixels a side", width, height,
                                 AssetBundle::kMaxPictureSide)};
    }
    // Every chunk must lie inside the file and the file must end with IEND: the image loader reads a
    // chunk that claims more bytes than there are for a long time before it gives up.
    size_t at = 8;
    while (true) {
        // A chunk has 12 bytes besides its data: length, type and CRC. `at` never passes the end,
        // so the subtraction cannot wrap.
        if (bytes.size() - at < 12) {
            return Error{"the file ends before its IEND chunk"};
        }
        const uint32_t length = BigEndian32(bytes, at);
        // The claimed length is compared with what is left instead of being added to `at` first. A
        // header chunk of 13 bytes at byte 8 moves `at` on by 25, to 33.
        if (length > bytes.size() - at - 12) {
            return Error{
                fmt::format("a PNG chunk at byte {} claims {} bytes, more than the file holds", at, length)};
        }
        const std::string_view type(reinterpret_cast<const char*>(bytes.data()) + at + 4, 4);
        at += 12 + length;
        if (type == "IEND") {
            break;
        }
    }
    pixels = uint64_t{width} * height;
    return {};
}

bool EndsWithCaseless(std::string_view text, std::string_view suffix) {
    // The size test comes first, as a shorter text would put the start of the comparison before
    // its beginning.
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          // std::tolower is undefined for negative values, which a plain char
                          // above 0x7f can have.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// Refuses every name that could lead out of the folder the archive stands for.
Status CheckEntryPath(std::string_view name) {
    if (name.empty()) {
        return Error{"an entry has no name"};
    }
    // A colon in second place catches drive names such as "C:x.png".
    if (name.front() == '/' || name.find('\\') != std::string_view::npos ||
        (name.size() >= 2 && name[1] == ':')) {
        return Error{fmt::format("the entry '{}' has an absolute name or a backslash", name)};
    }
    size_t start = 0;
    // Looks at the name part by part, and only a part that is exactly ".." is refused:
    // "a/../x.png" fails, "a..b.png" passes. When the name ends with a slash, `start` equals the
    // size for one last, empty part, and the next step ends the loop.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") {
            return Error{fmt::format("the entry '{}' leaves the archive's folder", name)};
        }
        start = end + 1;
    }
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return Error{"an entry's name has a control character"};
        }
    }
    return {};
}

}  // namespace

Result<render::Picture> AssetBundle::DecodeWithRenderModule(std::span<const uint8_t> bytes) {
    return render::PngFile::Decode(bytes);
}

Result<std::string> AssetBundle::PictureNameOf(std::string_view entryName) {
    if (Status path = CheckEntryPath(entryName); !path) {
        return path.error();
    }
    // Folders are dropped from the name, so "art/crd_a.PNG" gives "crd_a". Two entries of the same
    // name in different folders therefore clash, and Read refuses the bundle.
    const size_t slash = entryName.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? entryName : entryName.substr(slash + 1);
    // The second test refuses a file called just ".png", which would give an empty picture name.
    if (!EndsWithCaseless(file, kPictureExtension) || file.size() == kPictureExtension.size()) {
        return Error{
            fmt::format("the entry '{}' is no picture: entries are PNG files named NAME.png", entryName)};
    }
    return std::string(file.substr(0, file.size() - kPictureExtension.size()));
}

Result<AssetBundle> AssetBundle::Read(std::string_view bytes, const Decoder& decode) {
    return Read(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), decode);
}

Result<AssetBundle> AssetBundle::Read(std::span<const uint8_t> bytes, const Decoder& decode) {
    if (bytes.size() > kMaxFileBytes) {
        return Error{
            fmt::format("the bundle has {} bytes; at most {} are taken", bytes.size(), kMaxFileBytes)};
    }
    if (bytes.empty()) {
        return Error{"the bundle is empty"};
    }
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes in the caller's hands: libzip reads them in place, so they must stay
    // valid until the archive is closed at the end of Read.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        const std::string text = ZipErrorText(&error);
        zip_error_fini(&error);
        return Error{"the bundle cannot be read: " + text};
    }
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        // An opened archive owns its source, but after a failed open the source is still ours to
        // free.
        zip_source_free(source);
        const std::string text = ZipErrorText(&error);
        zip_error_fini(&error);
        return Error{"the bundle is no readable ZIP archive: " + text};
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<uint64_t>(count) > kMaxEntries) {
        return Error{fmt::format("the bundle has {} entries; at most {} are taken", count, kMaxEntries)};
    }
    AssetBundle bundle;
    size_t unpacked = 0;
    uint64_t totalPixels = 0;
    std::vector<uint8_t> content;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip marks in `valid` which fields it filled in; name and size are used below, so both
        // must be there.
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE)) {
            return Error{fmt::format("the bundle's entry {} cannot be read: {}", index + 1,
                                     zip_strerror(archive.get()))};
        }
        const std::string_view entryName = stat.name;
        if (entryName.ends_with('/')) {
            if (Status path = CheckEntryPath(entryName); !path) {
                return path.error();
            }
            if (stat.size != 0) {
                return Error{fmt::format("the folder entry '{}' has content", entryName)};
            }
            continue;
        }
        Result<std::string> pictureName = PictureNameOf(entryName);
        if (!pictureName) {
            return pictureName.error();
        }
        // `unpacked` never exceeds the limit, so the subtraction cannot wrap. Testing the stated
        // size here also bounds the buffer that is resized below.
        if (stat.size > kMaxFileBytes || stat.size > kMaxUnpackedBytes - unpacked) {
            return Error{fmt::format("the bundle unpacks to more than {} bytes", kMaxUnpackedBytes)};
        }
        unpacked += static_cast<size_t>(stat.size);

        std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), index, 0));
        if (!entry) {
            return Error{
                fmt::format("the entry '{}' cannot be opened: {}", entryName, zip_strerror(archive.get()))};
        }
        // One byte more than the header says, so that an entry longer than its header is noticed; the
        // read to the end also makes libzip check the entry's CRC.
        content.resize(static_cast<size_t>(stat.size) + 1);
        size_t filled = 0;
        // One read may return fewer bytes than asked for, so reading goes on until the buffer is
        // full or the entry ends.
        while (filled < content.size()) {
            const zip_int64_t got = zip_fread(entry.get(), content.data() + filled, content.size() - filled);
            if (got < 0) {
                return Error{
                    fmt::format("the entry '{}' is damaged: {}", entryName, zip_file_strerror(entry.get()))};
            }
            if (got == 0) {
                break;
            }
            filled += static_cast<size_t>(got);
        }
        // With a stated size of 10 the buffer holds 11 bytes: a longer entry fills all 11 and is
        // reported as "more", a shorter one stops below 10.
        if (filled != stat.size) {
            return Error{fmt::format("the entry '{}' holds {} bytes where its header says {}", entryName,
                                     filled > stat.size ? "more" : std::to_string(filled), stat.size)};
        }
        const std::span<const uint8_t> png(content.data(), filled);
        uint64_t pixels = 0;
        if (Status header = CheckPngHeader(png, pixels); !header) {
            return Error{fmt::format("the entry '{}' is refused: {}", entryName, header.error().message)};
        }
        // Counted before decoding, so the picture that passes the limit is never unpacked into
        // pixels. Four pictures of 4096x4096 reach 67,108,864 pixels, exactly the limit, and pass;
        // one more pixel is refused.
        totalPixels += pixels;
        if (totalPixels > kMaxTotalPixels) {
            return Error{
                fmt::format("the bundle's pictures have more than {} pixels together", kMaxTotalPixels)};
        }
        Result<render::Picture> picture = decode(png);
        if (!picture) {
            return Error{
                fmt::format("the picture '{}' does not decode: {}", entryName, picture.error().message)};
        }
        // The decoder is passed in by the caller, so its result is checked too: four bytes per
        // pixel, which makes 16 bytes for a 2x2 picture.
        if (picture->empty() || picture->pixels.size() != static_cast<size_t>(picture->width) *
                                                              static_cast<size_t>(picture->height) * 4) {
            return Error{fmt::format("the picture '{}' decoded to no pixels", entryName)};
        }
        // emplace leaves an existing picture in place and returns false, which is how a duplicate
        // name shows.
        if (!bundle.pictures_
                 .emplace(*pictureName, std::make_shared<const render::Picture>(std::move(picture).value()))
                 .second) {
            return Error{fmt::format("the picture name '{}' is in the bundle twice", *pictureName)};
        }
    }
    return bundle;
}

}  // namespace platform::bundles
