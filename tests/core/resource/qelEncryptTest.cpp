/*
 * Checks the scrambling of whole files: the content is changed in place and a seven-byte marker is
 * appended. Removing it works in place too: the marker decides whether anything happens, the
 * length shrinks by seven and a zero takes the place where the marker began. The helper builds
 * such files with the same key and marker constants that the production code uses.
 */
#include "src/core/resource/qelEncrypt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> scrambledFile(const std::string& content) {
    std::vector<unsigned char> bytes(content.begin(), content.end());
    qelEncryptMemory(bytes.data(), bytes.size(), kQelFileKey, kQelFileKeyLength);
    // The marker goes on after the scrambling, since it has to stay readable as it is.
    bytes.insert(bytes.end(), kQelFileMarker, kQelFileMarker + kQelFileMarkerLength);
    return bytes;
}

TEST(qelEncryptTest, UnscramblingUndoesScramblingBeyondTheKeyedBytes) {
    std::string content(1000, '\0');
    // Stepping by 7 wraps around and, 7 being odd, meets each byte value within 256 steps.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    std::vector<unsigned char> bytes(content.begin(), content.end());
    qelEncryptMemory(bytes.data(), bytes.size(), kQelFileKey, kQelFileKeyLength);
    // Keyed part: complement then key; the rest only complemented.
    EXPECT_EQ(bytes[3], static_cast<unsigned char>(~static_cast<unsigned char>(content[3]) ^ kQelFileKey[3]));
    // The key repeats over the keyed part: 255 is 7 times 32 plus 31, so the last keyed byte uses
    // key byte 31.
    EXPECT_EQ(bytes[255],
              static_cast<unsigned char>(~static_cast<unsigned char>(content[255]) ^ kQelFileKey[31]));
    // From offset 256 on the key is no longer mixed in.
    EXPECT_EQ(bytes[256], static_cast<unsigned char>(~static_cast<unsigned char>(content[256])));
    qelUnEncryptMemory(bytes.data(), bytes.size(), kQelFileKey, kQelFileKeyLength);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
}

TEST(qelEncryptTest, MarkedFileLosesItsMarkerAndEndsWithZero) {
    std::vector<unsigned char> bytes = scrambledFile("hello world");
    size_t length = bytes.size();
    ASSERT_TRUE(qelUnEncryptFileData(bytes.data(), length));
    // The length is passed by reference and drops from 18 to 11.
    EXPECT_EQ(length, 11u);
    // The string comparison depends on the zero written at offset 11, where the marker started.
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data()), "hello world");
}

TEST(qelEncryptTest, MarkerDetectionByLength) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        bool scrambled;
    };
    const std::vector<Case> cases = {
        {"marker alone (7 bytes)", std::vector<unsigned char>(kQelFileMarker, kQelFileMarker + 7), false},
        {"one content byte (8 bytes)", scrambledFile("A"), true},
        {"plain text", {'p', 'l', 'a', 'i', 'n', 't', 'e', 'x', 't'}, false},
        {"marker not at the end", scrambledFile("x"), false},
        {"empty", {}, false},
    };
    // Each case is taken by copy because a successful call changes the bytes.
    for (auto c : cases) {
        // One extra byte moves the marker away from the end, and the file then counts as plain.
        if (std::string(c.name) == "marker not at the end") c.bytes.push_back('!');
        EXPECT_EQ(qelIsEncryptFile(c.bytes.data(), c.bytes.size()), c.scrambled) << c.name;
        size_t length = c.bytes.size();
        const auto before = c.bytes;
        EXPECT_EQ(qelUnEncryptFileData(c.bytes.data(), length), c.scrambled) << c.name;
        if (!c.scrambled) {
            // A refused buffer keeps both its bytes and its length, so plain files can be passed
            // through the same call.
            EXPECT_EQ(c.bytes, before) << c.name;
            EXPECT_EQ(length, before.size()) << c.name;
        }
    }
    EXPECT_FALSE(qelIsEncryptFile(nullptr, 20));
}

TEST(qelEncryptTest, EightByteFileGivesOneByteAndATerminator) {
    // Eight bytes are the shortest input that counts as scrambled. The freed marker space leaves
    // room for the terminator right after the single byte.
    std::vector<unsigned char> bytes = scrambledFile("Q");
    ASSERT_EQ(bytes.size(), 8u);
    size_t length = bytes.size();
    ASSERT_TRUE(qelUnEncryptFileData(bytes.data(), length));
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(bytes[0], 'Q');
    EXPECT_EQ(bytes[1], 0);
}

} // namespace
