/*
 * Checks named attributes attached to elements and to the drawing itself: adding, finding,
 * replacing and deleting them by library calls. A test builds a record with an id, a name and
 * possibly data, sends it with an owner class and an owner handle, and then looks either at the
 * find result or straight into the host's NamedDataStore. Id and name together identify a record
 * of an owner. A find result is read in two ways: with one match its record field leads to the
 * record itself, with several it is a list that the caller frees.
 */
#include "host/named_data.h"

#include <cstring>
#include <string>

#include "host/element_records.h"
#include "host/messages.h"
#include "host_fixture.h"
#include "simhost/drawing_model.h"
#include "simhost/named_data.h"
#include "simhost/search_index.h"

namespace {

using namespace kovren::host;
using simhost::DrawingModel;
using simhost::NamedDataStore;

class NamedDataTest : public HostTest {
protected:
    // Inserts straight into the model instead of calling the library, so no attribute request is
    // involved; the log check that ends the first test allows nothing but those.
    int32_t NewLine() {
        LineRecord line{};
        line.header.type = kLine;
        line.attributes.colour = 1;
        line.attributes.lineType = 1;
        line.end.point = {10.0, 0.0};
        return static_cast<int32_t>(DrawingModel::Get().Insert(&line));
    }
    static int Add(uint16_t cls, int32_t owner, int32_t id, const char* name, const std::string& data) {
        // The length counts the bytes of data without a terminator, which is why Data reads them
        // back by length.
        UserAttributeRecord r = MakeUserAttributeRecord(id, name, data.data(), static_cast<int32_t>(data.size()));
        return static_cast<int>(AddUserAttribute(cls, owner, &r));
    }
    static std::string Data(const UserAttributeFindResult& found) {
        const auto* r = reinterpret_cast<const UserAttributeRecord*>(static_cast<uintptr_t>(found.record));
        return std::string(static_cast<const char*>(r->data), static_cast<size_t>(r->length));
    }
};

TEST_F(NamedDataTest, AddFindReplaceDeleteInOrder) {
    int32_t line = NewLine();
    ASSERT_NE(line, 0);
    EXPECT_EQ(Add(kOwnerElement, line, 10035, "V2.5-1-01", "first"), 1);
    EXPECT_EQ(Add(kOwnerElement, line, 10039, "A1", "point"), 1);
    EXPECT_EQ(Add(kOwnerElement, line, 10035, "V2.5-1-01", "second"), 1);

    auto records = NamedDataStore::Get().Records(NamedDataStore::OfElement(static_cast<uint32_t>(line)));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "V2.5-1-01");  // replaced in place
    EXPECT_EQ(std::string(records[0].data.begin(), records[0].data.end()), "second");
    EXPECT_EQ(records[1].name, "A1");

    UserAttributeRecord key = MakeUserAttributeRecord(10035, "V2.5-1-01");
    UserAttributeFindResult found{};
    ASSERT_EQ(FindUserAttribute(&found, kOwnerElement, line, &key), &found);
    // Unary plus makes a value of the field, so the check does not bind a reference to the
    // record's member.
    EXPECT_GE(+found.found, 1);
    EXPECT_EQ(Data(found), "second");

    EXPECT_EQ(DeleteUserAttribute(kOwnerElement, line, &key), 1);
    EXPECT_EQ(DeleteUserAttribute(kOwnerElement, line, &key), 0);  // no longer there
    FindUserAttribute(&found, kOwnerElement, line, &key);
    EXPECT_LE(+found.found, 0);
    const auto& log = host().Log();
    for (const auto& r : log) EXPECT_TRUE(r.message >= 2324 && r.message <= 2326);
}

TEST_F(NamedDataTest, EmptyNameFindsEveryRecordOfTheId) {
    int32_t document = static_cast<int32_t>(simhost::kDocumentHandle);
    UserAttributeRecord key = MakeUserAttributeRecord(10039, "");
    UserAttributeFindResult found{};
    FindUserAttribute(&found, kOwnerDrawing, document, &key);
    EXPECT_LE(+found.found, 0);

    Add(kOwnerDrawing, document, 10039, "RelationDim", "3");
    Add(kOwnerDrawing, document, 10035, "Other", "x");
    Add(kOwnerDrawing, document, 10039, "B1", "4");
    FindUserAttribute(&found, kOwnerDrawing, document, &key);
    // Two of the three records carry id 10039, so the record field is now a list whose entries are
    // record addresses, in the order of adding.
    EXPECT_EQ(+found.found, 2);
    const std::vector<uint32_t>* entries = simhost::HostListElements(found.record);
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->size(), 2u);
    const auto* second = reinterpret_cast<const UserAttributeRecord*>(static_cast<uintptr_t>((*entries)[1]));
    EXPECT_STREQ(second->name, "B1");
    simhost::FreeHostList(found.record);
}

TEST_F(NamedDataTest, FaultyRequestsAreRefused) {
    int32_t line = NewLine();
    // Unknown owners, a group class for a line, and the wrong document.
    EXPECT_EQ(Add(kOwnerElement, line + 4, 1, "N", "d"), 0);
    EXPECT_EQ(Add(kOwnerGroup, line, 1, "N", "d"), 0);
    EXPECT_EQ(Add(kOwnerDrawing, 12345, 1, "N", "d"), 0);
    EXPECT_EQ(Add(7, line, 1, "N", "d"), 0);
    // A name without a terminator, a negative length, data missing.
    UserAttributeRecord r = MakeUserAttributeRecord(1, "N", "d", 1);
    std::memset(r.name, 'Z', sizeof r.name);
    EXPECT_EQ(AddUserAttribute(kOwnerElement, line, &r), 0);
    r = MakeUserAttributeRecord(1, "N", "d", -1);
    EXPECT_EQ(AddUserAttribute(kOwnerElement, line, &r), 0);
    r = MakeUserAttributeRecord(1, "N", nullptr, 4);
    EXPECT_EQ(AddUserAttribute(kOwnerElement, line, &r), 0);
    r = MakeUserAttributeRecord(1, "", "d", 1);
    EXPECT_EQ(AddUserAttribute(kOwnerElement, line, &r), 0);
    // None of the refused calls above left an owner behind in the store.
    EXPECT_TRUE(NamedDataStore::Get().Owners().empty());

    // A host that does not answer leaves an empty result.
    UserAttributeFindResult found{5, 5, 5};
    // The result starts out as 5, 5, 5, so the zeros below have to be written by the failed call.
    host().FailRequest(msg::FindUserAttribute, 1);
    FindUserAttribute(&found, kOwnerElement, line, &r);
    EXPECT_EQ(+found.found, 0);
    EXPECT_EQ(+found.record, 0u);
}

TEST_F(NamedDataTest, NamesAreCutAndRecordsFollowTheirElement) {
    std::string longName(60, 'n');
    UserAttributeRecord r = MakeUserAttributeRecord(5, longName.c_str());
    EXPECT_EQ(std::strlen(r.name), 33u);

    int32_t line = NewLine();
    EXPECT_EQ(Add(kOwnerElement, line, 5, longName.c_str(), "abc"), 1);
    auto owner = NamedDataStore::OfElement(static_cast<uint32_t>(line));
    ASSERT_EQ(NamedDataStore::Get().Records(owner).size(), 1u);
    // Of 60 characters 33 remain, in the record and in the store alike, so long names that differ
    // only after the 33rd character name the same record.
    EXPECT_EQ(NamedDataStore::Get().Records(owner)[0].name, std::string(33, 'n'));

    // Deleting the element drops its records too; the key computed before the deletion still
    // serves to ask the store.
    DrawingModel::Get().Delete(static_cast<uint32_t>(line));
    EXPECT_TRUE(NamedDataStore::Get().Records(owner).empty());
}

}  // namespace
