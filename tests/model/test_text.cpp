/*
 * Pins down how CText keeps its size, its buffer and its stored form. The size counts the closing
 * NUL, so "a" has size 2, while a text just constructed or cleared has size 0 and still reads as
 * "". The buffer tests check exact capacities, which follow from the text's size, minCapacity and
 * keepBuffer, so a change to when the buffer grows or shrinks shows up here. The stored-form tests
 * run texts through in-memory streams: writtenBytes collects what write puts out, and streamOf
 * supplies bytes for read, which takes one text up to and including its NUL. Each test builds its
 * own texts and streams, so none depends on another having run.
 */
#include "model/text.h"

#include "tests/support/testname.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A read-only stream over some bytes; closed by the caller.
FILE* streamOf(const std::string& bytes) {
    // The stream reads straight from the string's memory, so the string must outlive it. Dropping
    // const is sound because mode "rb" never writes.
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

std::string writtenBytes(const CText& text) {
    char* buffer = nullptr;
    size_t size = 0;
    // The stream sets buffer and size only when it is flushed or closed, so the close must come
    // before they are read. The buffer then belongs to the caller, who frees it. Building the
    // string with an explicit size keeps the NULs.
    FILE* f = open_memstream(&buffer, &size);
    EXPECT_TRUE(text.write(f));
    std::fclose(f);
    std::string out(buffer, size);
    std::free(buffer);
    return out;
}

TEST(TextEmpty, ConstructedClearedAndAssignedEmptyAreAllEmpty) {
    CText constructed;
    EXPECT_EQ(constructed.size, 0);
    EXPECT_TRUE(constructed.isEmpty());
    EXPECT_STREQ(constructed.chars, "");
    EXPECT_EQ(constructed.capacity, 1);

    CText assigned;
    assigned.assign("");
    // Assigning "" stores its NUL and gives size 1, unlike the size 0 of a constructed or cleared
    // text. Code must ask isEmpty rather than compare size with one number.
    EXPECT_EQ(assigned.size, 1);
    EXPECT_TRUE(assigned.isEmpty());

    CText cleared("abc");
    cleared.clear();
    EXPECT_EQ(cleared.size, 0);
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_STREQ(cleared.chars, "");

    CText one("a");
    EXPECT_FALSE(one.isEmpty());
    EXPECT_EQ(one.size, 2);
}

TEST(TextEmpty, NullAssignClearsAndNullOrEmptyAppendChangesNothing) {
    CText t("abc");
    t.assign(nullptr);
    EXPECT_EQ(t.size, 0);
    EXPECT_STREQ(t.chars, "");

    CText u("abc");
    u.append(nullptr).append("");
    EXPECT_EQ(u.size, 4);
    EXPECT_STREQ(u.chars, "abc");

    CText v;
    v.append("");
    EXPECT_EQ(v.size, 0) << "appending nothing must not turn size-0 empty into size-1 empty";
}

TEST(TextBuffer, WithoutKeepBufferAssignFitsExactly) {
    CText t;
    t.assign(std::string(99, 'x').c_str());
    EXPECT_EQ(t.capacity, 100);
    t.assign("ab");
    // Two characters and the NUL: the buffer of 100 is given up for one of 3.
    EXPECT_EQ(t.capacity, 3);
    EXPECT_EQ(t.size, 3);
    EXPECT_STREQ(t.chars, "ab");
    t.clear();
    EXPECT_EQ(t.capacity, 1);
}

TEST(TextBuffer, KeepBufferOnlyGrows) {
    CText t(32, true);
    EXPECT_EQ(t.capacity, 32);
    t.assign("ab");
    EXPECT_EQ(t.capacity, 32);
    t.clear();
    EXPECT_EQ(t.capacity, 32);
    // 39 characters and the NUL need 40, more than the 32 held, so the buffer grows to just that
    // and stays there.
    t.assign(std::string(39, 'y').c_str());
    EXPECT_EQ(t.capacity, 40);
    t.assign("ab");
    EXPECT_EQ(t.capacity, 40);
    t.erase(0, 1);
    EXPECT_EQ(t.capacity, 40);
    EXPECT_STREQ(t.chars, "b");
}

TEST(TextBuffer, MinCapacityIsAFloor) {
    CText t(32, false);
    t.assign("ab");
    EXPECT_EQ(t.capacity, 32);
    t.assign(std::string(49, 'z').c_str());
    EXPECT_EQ(t.capacity, 50);
    t.assign("ab");
    EXPECT_EQ(t.capacity, 32) << "without keepBuffer the buffer shrinks, but not below minCapacity";
    t.assign(std::string(49, 'z').c_str());
    t.clear();
    EXPECT_EQ(t.capacity, 32);
    // erase reallocates only when the new size is above minCapacity.
    t.assign(std::string(49, 'z').c_str());
    // One character and the NUL make size 2, which is not above 32, so the buffer of 50 stays.
    // Cutting at 40 below leaves size 41, which is above 32, so there the buffer shrinks to 41.
    t.erase(1, -1);
    EXPECT_EQ(t.capacity, 50);
    t.assign(std::string(49, 'z').c_str());
    t.erase(40, -1);
    EXPECT_EQ(t.capacity, 41);
}

TEST(TextBuffer, AppendGrowsExactlyAndNeverShrinks) {
    CText t("ab");
    t.append("cd");
    EXPECT_EQ(t.capacity, 5);
    EXPECT_EQ(t.size, 5);
    EXPECT_STREQ(t.chars, "abcd");

    CText roomy(32, false);
    roomy.assign("a").append("b");
    EXPECT_EQ(roomy.capacity, 32);
    EXPECT_STREQ(roomy.chars, "ab");

    CText chained;
    chained.assign("\"").append("/home/x.rlo").append("\" %1");
    EXPECT_STREQ(chained.chars, "\"/home/x.rlo\" %1");
    EXPECT_EQ(chained.size, int(std::strlen(chained.chars)) + 1);
}

TEST(TextBuffer, ConstructedFromSourceHonoursMinCapacity) {
    CText source("ab");
    CText t(source, 32, true);
    EXPECT_STREQ(t.chars, "ab");
    EXPECT_EQ(t.capacity, 32);
    EXPECT_NE(t.data(), source.data());
}

TEST(TextBuffer, CopiesOwnTheirBuffers) {
    CText a("Kolja");
    CText b(a);
    CText c;
    c = a;
    EXPECT_NE(b.data(), a.data());
    EXPECT_NE(c.data(), a.data());
    a.assign("Pel\xED\x9Aky");
    EXPECT_STREQ(b.chars, "Kolja");
    EXPECT_STREQ(c.chars, "Kolja");

    CText emptyCopy = CText();
    EXPECT_EQ(emptyCopy.size, 0);
    CText assignedEmpty("");
    CText copyOfAssignedEmpty(assignedEmpty);
    EXPECT_EQ(copyOfAssignedEmpty.size, 1);
}

TEST(TextBuffer, AssignFromItsOwnTailFollowsTheBufferPolicy) {
    struct Case {
        int minCapacity;
        bool keepBuffer;
        int capacity; // after assigning "cdef" out of "abcdef"
    } cases[] = {{0, false, 5}, {0, true, 7}, {32, false, 32}, {3, false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "minCapacity " << c.minCapacity << " keepBuffer " << c.keepBuffer);
        CText t(c.minCapacity, c.keepBuffer);
        t.assign("abcdef");
        // The source lies inside the text's own buffer, so its bytes must be copied out before
        // that buffer is freed or overwritten. "cdef" needs 5: a floor of 3 doesn't matter, a
        // floor of 32 wins, and keepBuffer leaves the 7 that "abcdef" took.
        t.assign(t.chars + 2);
        EXPECT_STREQ(t.chars, "cdef");
        EXPECT_EQ(t.size, 5);
        EXPECT_EQ(t.capacity, c.capacity);
    }
}

// The loader builds texts from the bytes it decoded: exactly their size, unless the policy asks for more.
TEST(TextBuffer, BytesFromTheLoaderFollowTheBufferPolicy) {
    const std::string_view bytes("abcXYZ", 3); // not NUL-terminated where it ends
    // The length of the view ends the copy. Running on to a NUL would give "abcXYZ" and size 7.
    const CText built(bytes);
    EXPECT_STREQ(built.chars, "abc");
    EXPECT_EQ(built.capacity, 4);
    EXPECT_EQ(built.size, 4);

    CText plain("a much longer text than three");
    plain.assign(bytes);
    EXPECT_STREQ(plain.chars, "abc");
    EXPECT_EQ(plain.capacity, 4);

    CText kept32(32, true);
    kept32.assign(bytes);
    EXPECT_STREQ(kept32.chars, "abc");
    EXPECT_EQ(kept32.capacity, 32);

    CText floor8(8, false);
    floor8.assign(bytes);
    EXPECT_EQ(floor8.capacity, 8);
    EXPECT_EQ(floor8.size, 4);

    // A default view has a null pointer and length 0, yet gives size 1 like an assigned "", not
    // size 0 like assign(nullptr).
    const CText empty{std::string_view()};
    EXPECT_EQ(empty.size, 1);
    EXPECT_TRUE(empty.isEmpty());
}

// Characters from `from` up to but not including `to` are removed, and -1 for `to` means the end:
// 1 to 3 turns "abcdef" into "adef".
struct EraseCase {
    int from;
    int to;
    const char* expected;
};

class TextErase : public ::testing::TestWithParam<EraseCase> {};

TEST_P(TextErase, OnAbcdef) {
    const EraseCase& c = GetParam();
    CText t("abcdef");
    t.erase(c.from, c.to);
    EXPECT_STREQ(t.chars, c.expected);
    EXPECT_EQ(t.size, int(std::strlen(c.expected)) + 1);
    EXPECT_GE(t.capacity, t.size);
}

// An end past the text is cut back to it, so 5 to 100 removes only "f". An empty or reversed
// range, a negative start, or a start at or past the length of 6 leaves the text as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextErase,
    ::testing::Values(EraseCase{2, -1, "ab"}, EraseCase{1, 3, "adef"}, EraseCase{3, 2, "abcdef"},
                      EraseCase{3, 3, "abcdef"}, EraseCase{3, 0, "abcdef"}, EraseCase{7, -1, "abcdef"},
                      EraseCase{-1, 3, "abcdef"}, EraseCase{0, -1, ""}, EraseCase{0, 100, ""},
                      EraseCase{4, 6, "abcd"}, EraseCase{5, 100, "abcde"}, EraseCase{6, -1, "abcdef"}),
    [](const auto& info) {
        const EraseCase& c = info.param;
        // Test names may hold only letters, digits and underscores, so a minus sign can't appear
        // in them; -1 as the end is spelled out.
        return "From" + testNumber(c.from) + "To" + (c.to == -1 ? "End" : testNumber(c.to));
    });

TEST(TextErase, OnEmptyTextsChangesNothing) {
    CText constructed;
    constructed.erase(0, -1);
    EXPECT_EQ(constructed.size, 0);
    CText assigned("");
    assigned.erase(0, -1);
    EXPECT_EQ(assigned.size, 1);
    EXPECT_STREQ(assigned.chars, "");
}

TEST(TextErase, ShrinksTheBufferUnlessKept) {
    CText plain("abcdef");
    plain.erase(2, -1);
    EXPECT_EQ(plain.capacity, 3);

    CText kept("abcdef");
    // The flag is set after construction and counts from the next call: erase leaves the capacity
    // at 7.
    kept.keepBuffer = 1;
    kept.erase(2, -1);
    EXPECT_EQ(kept.capacity, 7);
}

TEST(TextStoredForm, WritesBytesAndOneNul) {
    // Both kinds of empty are stored as one NUL, so the difference between size 0 and size 1 does
    // not survive saving.
    EXPECT_EQ(writtenBytes(CText()), std::string(1, '\0'));
    EXPECT_EQ(writtenBytes(CText("")), std::string(1, '\0'));
    // The literal is split because "a" is a hex digit and would otherwise be taken into the \xFF
    // escape. The expected string needs its length of 5, or it would stop before the NUL.
    EXPECT_EQ(writtenBytes(CText("\x8A\xE8\xFF"
                                 "a")),
              std::string("\x8A\xE8\xFF"
                          "a\0",
                          5));
    EXPECT_FALSE(CText("a").write(nullptr));
}

TEST(TextStoredForm, ReadsEmptyTextFromSingleNul) {
    const std::string bytes(1, '\0');
    FILE* f = streamOf(bytes);
    CText t;
    EXPECT_TRUE(t.read(f));
    EXPECT_TRUE(t.isEmpty());
    EXPECT_STREQ(t.chars, "");
    std::fclose(f);
}

TEST(TextStoredForm, ReadsLongTextWhole) {
    std::string content;
    for (int i = 0; i < 200; ++i)
        content.push_back(char(0x20 + (i * 7) % 0xDF)); // printable and 0x80-0xFF bytes, never 0
    const std::string bytes = content + std::string(1, '\0');
    FILE* f = streamOf(bytes);
    CText t;
    EXPECT_TRUE(t.read(f)) << "a NUL that is the file's last byte still ends the text cleanly";
    EXPECT_EQ(std::string(t.chars), content);
    EXPECT_EQ(t.size, 201);
    std::fclose(f);
}

TEST(TextStoredForm, ReadsTextsOfEveryLengthWholeIntoAnExactBuffer) {
    // With these lengths the NUL falls just before, on and just after 64 and 256 bytes, where a
    // read in blocks could lose or repeat a byte.
    for (size_t length : {size_t(1), size_t(62), size_t(63), size_t(64), size_t(254), size_t(255),
                          size_t(256), size_t(257), size_t(511), size_t(100000)}) {
        std::string content;
        // The bytes run from 1 to 255 and start again, so none is a NUL that would end the text
        // early. From length 255 on they include 0xFF, which must not be taken for the end of the
        // file.
        for (size_t i = 0; i < length; ++i)
            content.push_back(char(1 + i % 255));
        const std::string bytes = content + std::string(1, '\0') + "next";
        FILE* f = streamOf(bytes);
        CText t;
        EXPECT_TRUE(t.read(f)) << length;
        EXPECT_EQ(std::string(t.chars), content) << length;
        EXPECT_EQ(t.size, int(length) + 1);
        EXPECT_EQ(t.capacity, int(length) + 1);
        EXPECT_EQ(std::fgetc(f), 'n') << "the NUL is consumed, nothing after it";
        std::fclose(f);
    }
}

TEST(TextStoredForm, ReadKeepsTheBufferPolicy) {
    const std::string bytes("ab\0", 3);
    FILE* f = streamOf(bytes);
    CText kept(32, true);
    EXPECT_TRUE(kept.read(f));
    EXPECT_STREQ(kept.chars, "ab");
    EXPECT_EQ(kept.capacity, 32);
    std::fclose(f);
}

TEST(TextStoredForm, ReadsConsecutiveTextsSeparately) {
    // The second of the two NULs in a row is a whole empty text of its own. The length of 13 is
    // given because the string would otherwise end at the first NUL.
    const std::string bytes("Kolja\0\0Ak\xE8n\xED\0", 13);
    FILE* f = streamOf(bytes);
    CText a, b, c;
    EXPECT_TRUE(a.read(f));
    EXPECT_TRUE(b.read(f));
    EXPECT_TRUE(c.read(f));
    EXPECT_STREQ(a.chars, "Kolja");
    EXPECT_TRUE(b.isEmpty());
    EXPECT_STREQ(c.chars, "Ak\xE8n\xED");
    std::fclose(f);
}

TEST(TextStoredForm, EndOfFileGivesEmptyTextAndFalse) {
    const std::string bytes("x", 1);
    FILE* f = streamOf(bytes);
    // Takes the only byte, so read starts at the end of the stream.
    std::fgetc(f);
    CText t;
    EXPECT_FALSE(t.read(f));
    EXPECT_TRUE(t.isEmpty());
    std::fclose(f);
    EXPECT_FALSE(t.read(nullptr));
}

TEST(TextStoredForm, CutTextKeepsItsBytesAndReturnsFalse) {
    const std::string content(150, 'q');
    FILE* f = streamOf(content);
    CText t;
    // The result tells whether the closing NUL was found, not whether bytes were read: all 150 are
    // kept although it is false.
    EXPECT_FALSE(t.read(f));
    EXPECT_EQ(std::string(t.chars), content);
    std::fclose(f);
}

} // namespace
