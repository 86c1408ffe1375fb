/*
 * Checks how input items are selected, given properties, filtered and filled with choices. The
 * host keeps two item numbers, the active one and the one that property calls act on, and the
 * tests compare requests in the host's log with the state of the simulated items. A setter that
 * takes an item number selects that item first, and the selection stays for later setters that
 * take none. Failures are injected into single requests or allocations to show the fallback
 * results.
 */
#include "host/input_items.h"

#include <cstring>
#include <string>

#include "host/messages.h"
#include "host_fixture.h"
#include "simhost/input_requests.h"

namespace {

using namespace kovren::host;
namespace input = simhost::input;
using simhost::Request;

class InputItemTest : public HostTest {
protected:
    // Returns a reference to the simulated item itself, so tests can read what arrived and also
    // alter its block.
    input::Item& Item(int n) { return input::ItemNumbered(n); }
};

TEST_F(InputItemTest, SelectedAndActiveItemsAreKeptApart) {
    EXPECT_EQ(SetInputType(59), 1);
    EXPECT_EQ(SelectInputItem(2), 1);
    EXPECT_EQ(GetCurrentInputItem(), 59);
    EXPECT_EQ(input::SelectedItem(), 2);
    SetInputPickMask(-4169);  // the current item: 2, not 59
    EXPECT_EQ(Item(2).properties.at(input_property::PickMask), -4169);
    EXPECT_EQ(Item(59).properties.count(input_property::PickMask), 0u);
    EXPECT_EQ(GetInputPickMask(), -4169);
    // Five requests are logged: set type, select, read the current item, set the mask, read the
    // mask. SelectedItem looks into the simulation directly and adds none.
    const std::vector<Request>& log = host().Log();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].wParam, 1u);  // 1594 wParam 1: the active item
    EXPECT_EQ(log[0].lParam, 59);
    EXPECT_EQ(log[1].wParam, 0u);  // wParam 0: the item for properties
    EXPECT_EQ(log[3].message, msg::SetInputProperty);
    EXPECT_EQ(log[3].wParam, 2u);
    // 0x10039 loses its upper half and becomes 0x39, which is 57.
    SetInputType(0x10039);  // 16 bits of the number
    EXPECT_EQ(GetCurrentInputItem(), 0x39);
}

TEST_F(InputItemTest, PropertiesOfAGivenItemSelectItFirst) {
    SetInputModeFlags(2, 0x0A30000D);
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::SelectInputItem, msg::SetInputProperty}));
    EXPECT_EQ(GetInputModeFlags(2), 0x0A30000D);
    EXPECT_EQ(+Item(2).block->tail.modeFlags, 0x0A30000D);  // also at +54 of the block

    // Clearing the log leaves the selection alone, so item 2 is still the target of the call
    // without an item number.
    host().ClearLog();
    SetInputSearchMode(11);  // current item: no selection
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::SetInputProperty}));
    EXPECT_EQ(GetInputSearchMode(), 11);
    // One search mode is spread over several block fields: 11 gives shape 3 with two lists, and 2
    // turns the second list off.
    EXPECT_EQ(+Item(2).block->searchShape, 3);
    EXPECT_EQ(+Item(2).block->twoLists, 1);
    SetInputSearchMode(2);
    EXPECT_EQ(+Item(2).block->twoLists, 0);

    SetInputProperties8And9(2, -32769, -32769);
    EXPECT_EQ(Item(2).properties.at(8), -32769);
    EXPECT_EQ(Item(2).properties.at(9), -32769);
    EXPECT_EQ(ReadInputProperties8And9(2), 1);
    // This selects item 4 for a moment; the next call goes back to item 2, where properties 17 to
    // 19 then land.
    SetInputProperty11(4, 1);
    SetInputProperty13(2, 32);
    SetInputProperty31(2, 128);
    SetInputProperty12(2, 1);
    // Both setters write the same property, so the later value 2 replaces the 1.
    SetInputProperty12B(2, 2);
    EXPECT_EQ(GetInputProperty12(2), 2);  // read from the block, +494
    EXPECT_EQ(+Item(2).block->tail.property12, 2);
    SetInputProperty17(2894);
    SetInputProperty18(538);
    // 0x10000 has a zero low word and so counts as clear, although the whole value is not zero.
    SetInputProperty19(0x10000);
    EXPECT_EQ(IsInputProperty19Clear(), 1);  // only the low 16 bits count
    SetInputProperty19(1);
    EXPECT_EQ(IsInputProperty19Clear(), 0);
    EXPECT_EQ(Item(4).properties.at(11), 1);
    EXPECT_EQ(Item(2).properties.at(13), 32);
    EXPECT_EQ(Item(2).properties.at(31), 128);
    EXPECT_EQ(Item(2).properties.at(17), 2894);  // the item selected last
}

TEST_F(InputItemTest, BlockAndProperty5) {
    InputItemBlock* block = GetInputItemBlock(4);
    ASSERT_NE(block, nullptr);
    // The pointer leads to the host's own block, not to a copy, whereas CopyInputItemBlock fills
    // the caller's memory.
    EXPECT_EQ(block, Item(4).block);
    InputItemBlock copy;
    EXPECT_EQ(CopyInputItemBlock(4, &copy), 1);
    EXPECT_EQ(+copy.direction.x, 1.0);
    EXPECT_EQ(+copy.tail.list, 0);

    int32_t values[8];
    // The fill makes untouched entries stand out, so the zero in values[7] proves that all eight
    // were written.
    std::memset(values, 0x7F, sizeof values);
    SetInputProperty5(4, 77);
    ReadInputProperty5(4, values);
    EXPECT_EQ(values[0], 77);
    EXPECT_EQ(values[7], 0);
    EXPECT_EQ(GetInputProperty5First(4), 77);
    host().FailRequest(msg::GetInputProperty, 1);  // no pointer: eight zeros
    ReadInputProperty5(4, values);
    EXPECT_EQ(values[0], 0);
    host().FailRequest(msg::GetInputProperty, 1);
    EXPECT_EQ(GetInputProperty5First(4), 0);
    host().FailRequest(msg::GetInputProperty, 1);
    EXPECT_EQ(GetInputItemBlock(4), nullptr);
    host().FailRequest(msg::GetInputProperty, 1);
    EXPECT_EQ(GetInputProperty12(4), 0);
}

TEST_F(InputItemTest, PropertyFourteenCountsTheLowWord) {
    struct Row {
        int32_t answer;
        int expected;
    };
    // Only the low word is judged: 0 stays 0, 1 stays 1 and anything else gives 2. So 0x10001
    // gives 1 and 7 gives 2.
    const Row rows[] = {{0, 0}, {1, 1}, {0x10000, 0}, {0x10001, 1}, {7, 2}, {2, 2}};
    for (const Row& row : rows) {
        // The handler reads row by reference, so it may run only while the rows of this test
        // exist.
        host().On(msg::GetInputProperty, [&](WPARAM, LPARAM) { return LRESULT(row.answer); });
        EXPECT_EQ(GetInputProperty14(), row.expected) << row.answer;
    }
    Start(simhost::Setup{});
    SelectInputItem(3);
    // 0x2000C is cut to 0xC before 0x40000 is merged in, which gives 0x4000C.
    SetInputProperty14(0x2000C, 0x40000);
    EXPECT_EQ(Item(3).properties.at(14), 0xC | 0x40000);
}

TEST_F(InputItemTest, Property21Value) {
    EXPECT_EQ(BuildInputProperty21Value(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(BuildInputProperty21Value(0x12345, 0, 1, 0, 0), 0x2345 | 0x40);
    // The base keeps 16 bits and the second argument is merged in whole. The last two switches add
    // 0x180, so the result is 0x10183; with all three switches on, 0x1C0 is added.
    EXPECT_EQ(BuildInputProperty21Value(3, 0x10000, 0, 1, 1), 3 | 0x10000 | 0x80 | 0x100);
    SelectInputItem(6);
    SetInputProperty21(5, 0, 1, 1, 1);
    EXPECT_EQ(Item(6).properties.at(21), 5 | 0x1C0);
}

TEST_F(InputItemTest, CodeFilters) {
    const uint16_t codes[] = {110, 111, 999};
    // The count -2 takes the first two codes, so 999 is not sent. The sign reaches the host
    // unchanged beside the two pairs.
    EXPECT_EQ(SetInputCodeFilter(3, -2, codes), 1);
    EXPECT_EQ(Item(3).filterCount, -2);  // the sign as sent, two pairs
    ASSERT_EQ(Item(3).filter.size(), 2u);
    EXPECT_EQ(Item(3).filter[1].low, 111);
    EXPECT_EQ(Item(3).filter[1].high, 111);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);  // the block went back to the host

    // The block's size and layout as the host got it.
    const std::vector<Request>& log = host().Log();
    ASSERT_EQ(log.front().message, msg::HostAlloc);
    // Two bytes for the count and four for each low and high pair: 10 bytes for two codes.
    EXPECT_EQ(log.front().lParam, 4 * 2 + 2);
    EXPECT_EQ(log.back().message, msg::HostFree);

    const CodeRange ranges[] = {{14, 14}};
    host().ClearLog();
    EXPECT_EQ(SetInputCodeRangeFilter(3, 1, ranges), 1);
    EXPECT_EQ(Item(3).filterCount, 1);
    EXPECT_EQ(Item(3).filter[0].high, 14);

    host().ClearLog();
    // A count of zero still sends a block holding just the count, so the item has a filter with no
    // entries, which differs from having no filter.
    EXPECT_EQ(SetInputCodeRangeFilter(3, 0, nullptr), 1);  // an empty filter: two bytes
    EXPECT_EQ(host().Log().front().lParam, 2);
    EXPECT_TRUE(Item(3).hasFilter);
    EXPECT_EQ(Item(3).filterCount, 0);
    EXPECT_TRUE(Item(3).filter.empty());

    host().ClearLog();
    host().FailAllocation(1);
    EXPECT_EQ(SetInputCodeFilter(3, 1, codes), 0);  // no memory: nothing sent
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::HostAlloc}));
}

TEST_F(InputItemTest, ChoiceRecords) {
    // A text slot holds 34 bytes including the terminator, so 33 characters are the longest that
    // fit.
    const std::string at33(33, 'x');
    const std::string at34(34, 'x');
    const int32_t values[] = {1, 2, 3};
    const char* good[] = {"12", at33.c_str(), "7"};
    const char* bad[] = {"12", at34.c_str(), "7"};
    EXPECT_EQ(SetInputChoices(6, 3, values, good), 1);
    const InputItemBlock& b = *Item(6).block;
    EXPECT_EQ(+b.tail.choiceCount, 3);
    EXPECT_EQ(+b.tail.choiceValues[2], 3);
    EXPECT_EQ(std::string(b.tail.choiceTexts[1]), at33);

    host().ClearLog();
    EXPECT_EQ(SetInputChoices(6, 3, values, bad), 0);  // 34 characters refuse the whole record
    EXPECT_TRUE(messages().empty());
    const int32_t eleven[11] = {};
    const char* texts[11] = {"a", "a", "a", "a", "a", "a", "a", "a", "a", "a", "a"};
    // The magnitude of the count is checked, so -11 is refused like 11 would be, before anything
    // is sent.
    EXPECT_EQ(SetInputChoices(6, -11, eleven, texts), 0);
    EXPECT_TRUE(messages().empty());

    int32_t read[kMaxInputChoices] = {};
    // Reading returns the numbers parsed from the texts, not the values stored beside them. A text
    // without leading digits gives 0.
    EXPECT_EQ(ReadInputChoices(6, read), 3);
    EXPECT_EQ(read[0], 12);  // atol of the texts
    EXPECT_EQ(read[1], 0);
    EXPECT_EQ(read[2], 7);

    // A block the host filled with too many entries or an unterminated text.
    Item(6).block->tail.choiceCount = 11;
    // Count and terminators are checked before the entries are used, because the block is the
    // host's memory and may hold anything. Either defect gives -1.
    EXPECT_EQ(ReadInputChoices(6, read), -1);
    Item(6).block->tail.choiceCount = 1;
    std::memset(Item(6).block->tail.choiceTexts[0], 'y', kInputChoiceTextSize);
    EXPECT_EQ(ReadInputChoices(6, read), -1);
}

// Building the record needs no running host, so this test does without the fixture.
TEST(InputChoiceRecord, LayoutOfTheRecord) {
    const int32_t values[] = {5, -6};
    const char* texts[] = {"five", "six"};
    InputItemTail record;
    std::memset(&record, 0xAA, sizeof record);
    ASSERT_EQ(BuildInputChoiceRecord(2, values, texts, &record), 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    int16_t count;
    int32_t second;
    std::memcpy(&count, bytes + 62, 2);
    // The values start at 64 and take 4 bytes each, the texts start at 104 and take 34, so the
    // second entries are at 68 and 138.
    std::memcpy(&second, bytes + 64 + 4, 4);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(second, -6);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 104 + 34), "six");
    EXPECT_EQ(bytes[0], 0);  // zeroed outside the entries
    EXPECT_EQ(bytes[591], 0);
}

}  // namespace
