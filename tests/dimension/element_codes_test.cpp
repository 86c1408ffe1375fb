// Element codes, dimension kinds and the layout test.
#include <gtest/gtest.h>

#include "dimension/build_context.h"
#include "dimension/element_codes.h"
#include "dimension/settings_override.h"
#include "host_fixture.h"

namespace kd = kovren::dimension;

namespace {

// Checks how element codes map to dimension kinds, dimension codes and layout members, using
// tables of inputs set close to the range boundaries. These first tests work on plain values and
// start no host. The later ones run on the simulated host, because they switch the settings
// override and the build flag or replace the list of allowed kinds. That state outlives a single
// test, so the host fixture puts it back when each test ends.
TEST(ElementCodes, KindsByCode) {
    // Most runs of ten share one kind, but the 140s and 190s are split: 145 gives 4, 146 and 148
    // give 2, and 149 gives 0.
    struct Case {
        int code;
        int kind;
    } cases[] = {
        {-5, 0},   {0, 0},    {19, 0},   {99, 0},   {100, 0},  {101, 0},  {104, 0},  {105, 0},  {106, 10},
        {107, 10}, {108, 9},  {109, 9},  {110, 1},  {112, 1},  {119, 1},  {120, 2},  {129, 2},  {130, 3},
        {139, 3},  {140, 4},  {145, 4},  {146, 2},  {148, 2},  {149, 0},  {150, 5},  {159, 5},  {160, 6},
        {169, 6},  {170, 7},  {179, 7},  {180, 8},  {189, 8},  {190, 3},  {191, 1},  {192, 11}, {193, 2},
        {194, 11}, {195, 4},  {196, 11}, {197, 11}, {198, 3},  {199, 11}, {200, 0},  {301, 0},  {304, 0},
        {309, 0},  {310, 13}, {319, 13}, {320, 12}, {329, 12}, {330, 0},  {369, 0},  {370, 14}, {379, 14},
        {380, 0},  {399, 0},  {400, 0},  {70000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(kd::GetDimensionKind(c.code), c.kind) << c.code;
}

TEST(ElementCodes, DimensionCodes) {
    struct Case {
        int code;
        // The accepted runs include both ends: 200 and 400 answer 1, while 201, 309 and 401 answer
        // 0. Code 200 therefore counts as a dimension code although its kind is 0.
        int is;
    } cases[] = {{99, 0}, {100, 1}, {150, 1}, {200, 1}, {201, 0}, {309, 0}, {310, 1}, {399, 1}, {400, 1},
                 {401, 0}, {0, 0}, {-100, 0}};
    for (const Case& c : cases) EXPECT_EQ(kd::IsDimensionCode(c.code), c.is) << c.code;
}

TEST(ElementCodes, AllowedKinds) {
    for (int kind = -1; kind <= 15; ++kind) {
        // The starting list is 1 to 14 without 11, so kind 11, which code 192 yields, is refused
        // until a command allows it.
        int expected = kind >= 1 && kind <= 14 && kind != 11 ? 1 : 0;
        EXPECT_EQ(kd::IsAllowedDimensionKind(kind), expected) << kind;
    }
}

TEST(ElementCodes, LayoutModes) {
    struct Case {
        int mode;
        int code;
        // A code can belong to several modes: 163 is accepted in modes 1 and 2's neighbour sets
        // differently, with 1 for mode 1 and 0 for modes 2 and 4. Modes 0 and 7 refuse codes that
        // other modes accept.
        int is;
    } cases[] = {
        {1, 112, 1}, {1, 113, 1}, {1, 118, 1}, {1, 119, 1}, {1, 163, 1}, {1, 164, 1}, {1, 114, 0}, {1, 110, 0},
        {2, 110, 1}, {2, 111, 1}, {2, 160, 1}, {2, 162, 1}, {2, 163, 0}, {2, 112, 0}, {3, 161, 1}, {3, 113, 0},
        {4, 112, 1}, {4, 119, 1}, {4, 163, 0}, {4, 115, 0}, {5, 110, 1}, {5, 111, 1}, {5, 160, 0}, {6, 112, 1},
        {6, 115, 1}, {6, 119, 1}, {6, 164, 1}, {6, 110, 0}, {6, 165, 0}, {0, 112, 0}, {7, 110, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(kd::IsMemberCodeForLayout(c.mode, c.code), c.is) << c.mode << "/" << c.code;
}

TEST(ElementCodes, Code19OnEitherRecord) {
    kovren::host::ElementRecord a{}, b{};
    EXPECT_EQ(kd::EitherRecordHasCode19(&a, &b), 0);
    b.header.code = 19;
    EXPECT_EQ(kd::EitherRecordHasCode19(&a, &b), 1);
    EXPECT_EQ(kd::EitherRecordHasCode19(&b, &a), 1);
    // A null record gives 0 even when the other one has code 19.
    EXPECT_EQ(kd::EitherRecordHasCode19(nullptr, &b), 0);
    EXPECT_EQ(kd::EitherRecordHasCode19(&b, nullptr), 0);
}

class ElementCodesHostTest : public HostTest {
protected:
    // Restores the 13 kinds that AllowedKinds expects. This runs before the base TearDown because
    // passing the list needs host memory.
    void TearDown() override {
        kd::EndSettingsOverride();
        kd::SetDimensionBuildActive(0);
        int all[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14};
        kd::SetAllowedDimensionKinds(13, all);
        HostTest::TearDown();
    }
};

TEST_F(ElementCodesHostTest, GroupCodeByBuildAndOverride) {
    EXPECT_EQ(kd::CurrentGroupCode(), 0);
    kd::BeginSettingsOverride();
    EXPECT_EQ(kd::CurrentGroupCode(), 302);
    kd::EndSettingsOverride();
    struct Case {
        int mode;
        uint16_t code;
    } cases[] = {{1, 302}, {2, 303}, {3, 304}, {40, 304}};
    for (const Case& c : cases) {
        kd::BeginStoredSettingsOverride(c.mode);
        EXPECT_EQ(kd::CurrentGroupCode(), c.code) << c.mode;
        kd::EndSettingsOverride();
    }
    // An active build outranks the override: stored mode 2 alone gives 303, but with the build
    // flag set the answer is 301.
    kd::BeginStoredSettingsOverride(2);
    kd::SetDimensionBuildActive(1);
    EXPECT_EQ(kd::CurrentGroupCode(), 301);
}

TEST_F(ElementCodesHostTest, AllowedKindsFromOtherCommands) {
    int many[25];
    for (int i = 0; i < 25; ++i) many[i] = i + 1;  // 1 to 25: the first 20 stay
    kd::SetAllowedDimensionKinds(25, many);
    EXPECT_EQ(kd::IsAllowedDimensionKind(11), 1);
    EXPECT_EQ(kd::IsAllowedDimensionKind(20), 1);
    EXPECT_EQ(kd::IsAllowedDimensionKind(21), 0);
    // A new list replaces the previous one, so kinds 4 to 14 are refused from here on.
    int three[] = {1, 2, 3};
    kd::SetAllowedDimensionKinds(3, three);
    for (int kind = 4; kind <= 14; ++kind) EXPECT_EQ(kd::IsAllowedDimensionKind(kind), 0) << kind;
    EXPECT_EQ(kd::IsAllowedDimensionKind(3), 1);
    // The kinds passed through host memory, which is given back.
    EXPECT_EQ(+host().LiveLibraryBlocks(), 0u);
    int list[] = {0, 5};  // the list ends at its first 0
    kd::SetAllowedDimensionKinds(2, list);
    EXPECT_EQ(kd::IsAllowedDimensionKind(5), 0);
    // Without host memory the list stays.
    kd::SetAllowedDimensionKinds(3, three);
    // The empty list would otherwise clear the kinds; with the allocation refused, {1, 2, 3}
    // remains and kind 2 still passes.
    host().FailAllocation(1);
    kd::SetAllowedDimensionKinds(0, nullptr);
    EXPECT_EQ(kd::IsAllowedDimensionKind(2), 1);
}

}  // namespace
