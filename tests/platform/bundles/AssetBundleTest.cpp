/*
 * Checks that a ZIP archive of PNG files is read into pictures keyed by name, and that a bad
 * archive is refused with an error naming the cause. Archives are built in memory, and the bad
 * ones are made by altering bytes of good ones or by choosing awkward entry names. Limits on file
 * size, on one picture's dimensions and on the pixels of all pictures together are tried as well,
 * the last with a counting decoder in place of the real one. The checksum is compared with known
 * CRC-32 values.
 */
#include "platform/bundles/AssetBundle.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bundles/BundleBytes.h"
#include "platform/bundles/BundleChecksum.h"

namespace platform::bundles {
namespace {

using bundles_test::PngOf;
using bundles_test::ZipOf;

TEST(AssetBundleTest, ReadsEveryPictureByItsNameWhereverItsFolder) {
    const std::string bytes = ZipOf({{"crd_gold.png", PngOf(4, 3, 200)},
                                     {"art/", ""},
                                     {"art/icn_rollergoldA.PNG", PngOf(2, 2, 10, 20, 30)}});
    Result<AssetBundle> bundle = AssetBundle::Read(bytes);
    ASSERT_TRUE(bundle) << bundle.error().message;
    // Three entries give two pictures: the bare folder entry "art/" is passed over. Keys drop the
    // folder and the extension, and the extension matches in either case, but the name keeps its
    // own capitals.
    ASSERT_EQ(bundle->pictures().size(), 2u);
    const auto& cover = *bundle->pictures().at("crd_gold");
    EXPECT_EQ(cover.width, 4);
    EXPECT_EQ(cover.height, 3);
    EXPECT_EQ(cover.At(0, 0), Color::FromBytes(200, 0, 0, 255));
    EXPECT_EQ(bundle->pictures().at("icn_rollergoldA")->At(1, 1), Color::FromBytes(10, 20, 30, 255));
}

// A bundle is taken whole or not at all: each of these is refused, and the error names the reason.
TEST(AssetBundleTest, RefusesBadBundles) {
    const std::string good = ZipOf({{"a.png", PngOf(2, 2, 1)}, {"b.png", PngOf(2, 2, 2)}});
    std::string damaged = good;
    // The first entry's picture data, after its 30-byte local header and 5-byte name: a changed byte
    // breaks its CRC.
    damaged[30 + 5 + 40] ^= 0x55;
    // A PNG has an 8-byte signature, then the header chunk's 4-byte length and 4-byte type, so the
    // big-endian width fills bytes 16 to 19. The height stays 1, hence the "5000x1" expected
    // below.
    std::string hugePng = PngOf(1, 1, 0);
    hugePng[16] = 0;  // width 0x00001388 = 5000
    hugePng[17] = 0;
    hugePng[18] = 0x13;
    hugePng[19] = static_cast<char>(0x88);
    std::string brokenPng = PngOf(8, 8, 9);
    // Cuts off the 12-byte IEND chunk and the last 8 bytes of the chunk before it, so that chunk
    // claims more bytes than are left.
    brokenPng.resize(brokenPng.size() - 20);
    // Found by the fuzzer: a picture whose data chunk claims 771,751,936 bytes in a 108-byte file held
    // the image loader for many seconds.
    std::string overlongChunk = PngOf(5, 3, 9);
    // Offset 33 is the length field of the second chunk, after the 8-byte signature and the
    // 25-byte header chunk. The explicit count of 4 is needed because the string would otherwise
    // end at its first zero byte.
    overlongChunk.replace(8 + 25, 4, std::string("\x2e\0\0\0", 4));
    std::string noEnd = PngOf(2, 2, 9);
    // Removes exactly the IEND chunk, 4 bytes each of length, type and CRC. The chunks before it
    // stay whole, so only the missing end can be the reason for refusal.
    noEnd.resize(noEnd.size() - 12);

    struct Case {
        const char* name;
        std::string bytes;
        // A fragment that the error message must contain, so a bundle refused for some other
        // reason still fails its case.
        const char* error;
    };
    // Some rows sit right at a rule's edge. The oversized file is one byte over the limit,
    // "art/../../evil.png" goes down one folder but up two, and "a/x.png" and "b/x.png" clash
    // because both are keyed as "x".
    const std::vector<Case> cases = {
        // Not an archive at all
        {"empty", "", "empty"},
        {"text", "bundle bytes", "no readable ZIP archive"},
        {"truncated", good.substr(0, good.size() - 30), "no readable ZIP archive"},
        {"oversized", std::string(AssetBundle::kMaxFileBytes + 1, 'x'), "at most 67108864"},
        {"damaged entry", damaged, "damaged"},
        // Entries that leave the folder
        {"parent folder", ZipOf({{"../evil.png", PngOf(1, 1, 1)}}), "leaves the archive's folder"},
        {"parent deeper", ZipOf({{"art/../../evil.png", PngOf(1, 1, 1)}}), "leaves the archive's folder"},
        {"parent folder entry", ZipOf({{"../", ""}}), "leaves the archive's folder"},
        {"absolute", ZipOf({{"/etc/evil.png", PngOf(1, 1, 1)}}), "absolute"},
        {"backslash", ZipOf({{"..\\evil.png", PngOf(1, 1, 1)}}), "backslash"},
        {"drive", ZipOf({{"C:evil.png", PngOf(1, 1, 1)}}), "absolute"},
        // Entries that are no pictures
        {"not a png name", ZipOf({{"readme.txt", "hello"}}), "is no picture"},
        {"only the extension", ZipOf({{"art/.png", PngOf(1, 1, 1)}}), "is no picture"},
        {"png name, text inside", ZipOf({{"a.png", "hello, not a picture"}}), "not a PNG file"},
        {"huge picture", ZipOf({{"a.png", hugePng}}), "5000x1"},
        {"truncated picture", ZipOf({{"a.png", brokenPng}}), "PNG chunk"},
        {"does not decode", ZipOf({{"a.png", bundles_test::UndecodablePngOf(8, 8)}}), "does not decode"},
        {"chunk longer than the file", ZipOf({{"a.png", overlongChunk}}), "PNG chunk"},
        {"no end chunk", ZipOf({{"a.png", noEnd}}), "ends before its IEND chunk"},
        {"same name twice", ZipOf({{"a/x.png", PngOf(1, 1, 1)}, {"b/x.png", PngOf(1, 1, 2)}}), "twice"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Result<AssetBundle> bundle = AssetBundle::Read(test.bytes);
        ASSERT_FALSE(bundle);
        EXPECT_NE(bundle.error().message.find(test.error), std::string::npos) << bundle.error().message;
    }
    // The unaltered archive must still be read, which shows that the truncated and damaged copies
    // were refused for their alterations.
    EXPECT_TRUE(AssetBundle::Read(good));
}

// Small files can claim big pictures: the pictures' sizes together are bounded before any decodes.
TEST(AssetBundleTest, RefusesPicturesTooLargeTogether) {
    std::string claimsLargest = PngOf(1, 1, 0);
    // Width starts at byte 16 and height at byte 20. Each becomes 0x1000, so every picture claims
    // 4096 x 4096 = 16,777,216 pixels while its file stays tiny.
    for (size_t at : {16u, 20u}) {
        claimsLargest.replace(at, 4, std::string("\0\0\x10\0", 4));  // 4096 pixels
    }
    std::vector<std::pair<std::string, std::string>> entries;
    for (int picture = 0; picture < 5; ++picture) {
        entries.emplace_back("p" + std::to_string(picture) + ".png", claimsLargest);
    }
    int decoded = 0;
    // Replaces the real decoder, since the files hold data for only one pixel, and counts how many
    // pictures get as far as decoding.
    const AssetBundle::Decoder tiny = [&decoded](std::span<const uint8_t>) -> Result<render::Picture> {
        ++decoded;
        return render::Picture(1, 1);
    };
    // Four pictures, 67,108,864 pixels together, are accepted. Putting the fifth back makes
    // 83,886,080, so the limit lies between the two sums.
    entries.pop_back();
    EXPECT_TRUE(AssetBundle::Read(ZipOf(entries), tiny));
    entries.emplace_back("p4.png", claimsLargest);
    decoded = 0;
    Result<AssetBundle> refused = AssetBundle::Read(ZipOf(entries), tiny);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("pixels together"), std::string::npos) << refused.error().message;
    // The count was reset before this read: the four pictures that fit were decoded, and the fifth
    // was refused before its own decoding.
    EXPECT_EQ(decoded, 4);
}

TEST(AssetBundleTest, ChecksumIsTheFilesCrc32InEightHexDigits) {
    // The CRC-32 of no bytes is zero, which shows the padding to eight digits. The second value is
    // the standard check value for CRC-32, in lower-case hex.
    EXPECT_EQ(BundleChecksum(""), "00000000");
    EXPECT_EQ(BundleChecksum("123456789"), "cbf43926");
}

}  // namespace
}  // namespace platform::bundles
