/*
 * Pins down the helpers that read facts off an element record: the store size by type, the end
 * bytes, and the hidden and temporary marks, with 0 as the answer to a null record wherever a null
 * is passed.
 */
#include "host/element_records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace kovren::host;

TEST(ElementRecords, StoreSizes) {
    struct Case {
        uint16_t type;
        uint32_t size;
    };
    // A size of 0 is the answer for a type without a store size, including values such as 0 and
    // 0xFFFF.
    const Case cases[] = {{1, 68},  {2, 50},  {3, 60},  {4, 92},  {5, 224}, {6, 78},  {7, 110}, {9, 0},
                          {10, 72}, {11, 138}, {21, 160}, {22, 54}, {26, 78}, {27, 50}, {28, 88},
                          {31, 74}, {32, 74}, {40, 0},  {0, 0},   {8, 0},   {23, 0},  {0xFFFF, 0}};
    for (const Case& c : cases) EXPECT_EQ(StoreRecordSize(c.type), c.size) << c.type;
}

TEST(ElementRecords, EndBytes) {
    ElementBuffer b;
    std::memset(&b, 0, sizeof b);
    b.common.header.type = kLine;
    b.common.attributes.startEnd = 0x4F;
    b.common.attributes.endEnd = 0x03;
    // The kind sits in the low bits: 0x4F without its 0x40 gives 15. The start byte counts as
    // size-scaled and 0x03 does not; an end index of 2, a null record and a circle all answer 0.
    EXPECT_EQ(TerminatorKindOfEndByte(0x4F), 15);
    EXPECT_EQ(IsEndSizeScaled(&b.common, 0), 1);
    EXPECT_EQ(IsEndSizeScaled(&b.common, 1), 0);
    EXPECT_EQ(IsEndSizeScaled(&b.common, 2), 0);
    EXPECT_EQ(IsEndSizeScaled(nullptr, 0), 0);
    b.common.header.type = kCircle;
    EXPECT_EQ(IsEndSizeScaled(&b.common, 0), 0);
    struct Case {
        uint16_t type;
        int ends;
    };
    for (Case c : {Case{1, 1}, Case{2, 0}, Case{3, 0}, Case{4, 1}, Case{5, 0}, Case{6, 0}, Case{7, 1}, Case{9, 1},
                   Case{10, 1}, Case{11, 0}, Case{32, 0}}) {
        b.common.header.type = c.type;
        EXPECT_EQ(HasTerminatorEnds(&b.common), c.ends) << c.type;
    }
    EXPECT_EQ(HasTerminatorEnds(nullptr), 0);
}

TEST(ElementRecords, HiddenAndTemporary) {
    ElementBuffer b;
    std::memset(&b, 0, sizeof b);
    EXPECT_EQ(IsElementHidden(&b.common), 0);
    EXPECT_EQ(IsTemporaryElement(&b.common), 0);
    b.common.header.flags = kFlagHidden | kFlagHideTree;
    b.common.header.recordWord = 0xFFFF0001;
    EXPECT_EQ(IsElementHidden(&b.common), 1);
    EXPECT_EQ(IsTemporaryElement(&b.common), 1);
    EXPECT_EQ(IsElementHidden(nullptr), 0);
    EXPECT_EQ(IsTemporaryElement(nullptr), 0);
}

}  // namespace
