// Element storage through the simulated host: round trips of every stored
// type, validation, text sizes, terminator scaling, temporaries, request
// order and the refused inputs.
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "host/element_flags.h"
#include "host/element_lists.h"
#include "host/messages.h"
#include "host/named_data.h"
#include "simhost/search_index.h"
#include "simhost/settings_store.h"
#include "storage_test_support.h"

namespace {

using namespace storage_test;
using simhost::ElementHandle;

// Bytes of a record that the round trip must keep, type by type: the body
// without the host's pointers, character count and recomputed frame.
uint32_t ComparedBytes(uint16_t type) {
    // Each offset is that of the first field the host rewrites, and comparison stops there; the
    // strings and arrays behind the pointers need checks of their own. The result must not be
    // below 16, because the caller subtracts 16 from it as an unsigned number.
    switch (type) {
        case kText: return offsetof(TextRecord, box);
        case kSpline: return offsetof(SplineRecord, knots);
        case kBoxedData: return offsetof(BoxedDataRecord, blocks);
        default: return StoreRecordSize(type);
    }
}

// The tests of this suite store a record built by MakeRecord and compare three views of it: the
// caller's buffer, the host's record behind the handle, and the buffer filled by ReadElement.
// Refused input is checked through the handle 0 and, where it matters, through an empty log or an
// unchanged store.
class StorageElementTest : public StorageTest {};

TEST_F(StorageElementTest, EveryStoredTypeRoundTrips) {
    const uint16_t types[] = {kLine,  kPoint,     kCircle,         kArc,          kText,
                              kEllipse, kEllipticArc, kSpline,       kBoxedData,    kGroup,
                              kDimensionGroup, kPlacement, kHostType27, kMatrixElement, kSymbolDefinition,
                              kSymbolInstance};
    for (uint16_t type : types) {
        SCOPED_TRACE(type);
        ElementBuffer record = MakeRecord(type);
        // The copy is taken before the call, so a change that storing made in the caller's record
        // could not appear on both sides of the comparison and go unnoticed.
        const ElementBuffer original = record;
        ElementHandle handle = AddElement(&record.common);
        ASSERT_NE(handle, 0u);
        ASSERT_TRUE(Model().IsLive(handle));
        // The host's block is exactly as large as the type's record, with no room for a field
        // added to the struct but not to StoreRecordSize.
        EXPECT_EQ(host().BlockSize(StoredRecord(handle)), StoreRecordSize(type));

        ElementBuffer back;
        // The fill makes bytes that ReadElement leaves out differ from the original instead of
        // matching by chance.
        std::memset(&back, 0xCC, sizeof back);
        ASSERT_EQ(ReadElement(handle, 0, &back), handle);
        uint32_t n = ComparedBytes(type);
        // The first 16 bytes are not compared; the layer is checked separately after the modify
        // below.
        EXPECT_EQ(std::memcmp(back.bytes + 16, original.bytes + 16, n - 16), 0);
        if (type == kText) {
            EXPECT_STREQ(back.text.string, "AB");
            // EXPECT_NE compares the two addresses, where EXPECT_STREQ above compares the
            // characters. The pair together shows an equal string in different memory.
            EXPECT_NE(back.text.string, kTextString);  // the host's own copy
            EXPECT_EQ(+back.text.characterCount, 2);
        }
        if (type == kSpline) {
            // Here too the address must differ while the contents agree, for the host keeps its
            // own arrays.
            EXPECT_NE(back.spline.knots, kKnots);
            EXPECT_EQ(std::memcmp(back.spline.knots, kKnots, sizeof kKnots), 0);
            EXPECT_EQ(std::memcmp(back.spline.weights, kWeights, sizeof kWeights), 0);
            EXPECT_EQ(std::memcmp(back.spline.controlPoints, kControls, sizeof kControls), 0);
        }

        back.common.header.layer = 40;
        // The record passed in now carries the host's own string and array pointers, not the
        // caller's. Storing it again must not release a string that is about to be copied, which
        // the check on "AB" below would show.
        ASSERT_EQ(ModifyElement(handle, 0, &back.common), handle);
        ElementBuffer again;
        ASSERT_EQ(ReadElement(handle, 0, &again), handle);
        EXPECT_EQ(+again.common.header.layer, 40);
        if (type == kText) {
            EXPECT_STREQ(again.text.string, "AB");
        }

        EXPECT_NE(DeleteElement(handle, 0), 0);
        EXPECT_FALSE(Model().IsLive(handle));
        EXPECT_EQ(ReadElement(handle, 0, &again), 0u);
        EXPECT_EQ(DeleteElement(handle, 0), -1);  // the host no longer knows it
    }
    // Each round deletes what it stored, so an entry left over from one of the types would remain
    // here.
    EXPECT_TRUE(Model().Order().empty());
}

TEST_F(StorageElementTest, GeometryValidationRefusesDegenerateRecords) {
    struct Case {
        const char* name;
        uint16_t type;
        // A plain function pointer accepts only lambdas that capture nothing, which limits what
        // the edits below can refer to.
        void (*edit)(ElementBuffer&);
        int valid;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A lambda without captures can still name a static variable, so the NaN goes through this one
    // instead of the local above.
    static double nanValue;
    nanValue = nan;
    // The limit of 1e-11 is inclusive: a radius of 1e-11 passes and 0.9e-11 does not. NaN fails
    // every comparison, so it is refused only if the check asks for "large enough" and not for
    // "too small". Equal vectors are refused for an arc but accepted for an elliptic arc.
    const Case cases[] = {
        {"line of length 0", kLine, [](ElementBuffer& b) { b.line.end = b.line.start; }, 0},
        {"line of length epsilon", kLine, [](ElementBuffer& b) { b.line.end.point = {1 + 1e-11, 2}; }, 1},
        {"circle of radius epsilon", kCircle, [](ElementBuffer& b) { b.circle.radius = 1e-11; }, 1},
        {"circle below epsilon", kCircle, [](ElementBuffer& b) { b.circle.radius = 0.9e-11; }, 0},
        {"circle of radius NaN", kCircle, [](ElementBuffer& b) { b.circle.radius = nanValue; }, 0},
        {"arc with equal vectors", kArc, [](ElementBuffer& b) { b.arc.endVector = b.arc.startVector; }, 0},
        {"elliptic arc with equal vectors", kEllipticArc,
         [](ElementBuffer& b) { b.ellipticArc.endVector = b.ellipticArc.startVector; }, 1},
        {"ellipse of ratio 0", kEllipse, [](ElementBuffer& b) { b.ellipse.axisRatio = 0; }, 0},
        {"ellipse without axis", kEllipse, [](ElementBuffer& b) { b.ellipse.axisEnd = b.ellipse.centre; }, 0},
        {"empty text", kText, [](ElementBuffer& b) { b.text.string = const_cast<char*>(""); }, 0},
        {"text without string", kText, [](ElementBuffer& b) { b.text.string = nullptr; }, 0},
        {"rational spline without weights", kSpline, [](ElementBuffer& b) { b.spline.weights = nullptr; }, 0},
        {"spline without knots", kSpline, [](ElementBuffer& b) { b.spline.knotCount = 0; }, 0},
        {"flat data frame", kBoxedData, [](ElementBuffer& b) { b.boxed.frameOpposite.y = 0; }, 0},
        {"boxed data with a point box", kBoxedData, [](ElementBuffer& b) { b.boxed.box.opposite = b.boxed.box.corner; },
         0},
        {"point", kPoint, [](ElementBuffer&) {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh record, so one edit cannot carry over into the next.
        ElementBuffer record = MakeRecord(c.type);
        c.edit(record);
        EXPECT_EQ(ValidateElementGeometry(&record.common), c.valid);
        host().ClearLog();
        ElementHandle handle = AddElement(&record.common);
        // AddElement has to agree with the validator, and a refused record must not have caused
        // any request, not even the one for the current document.
        EXPECT_EQ(handle != 0, c.valid == 1);
        if (c.valid == 0) {
            EXPECT_TRUE(host().Log().empty());
        }
    }
}

TEST_F(StorageElementTest, LayerCodesFrom1072AreRefusedBeforeAnyRequest) {
    ElementBuffer line = MakeRecord(kLine);
    // 1072 is the first code refused and 1071, used below, the last one accepted.
    line.common.header.layer = 1072;
    EXPECT_EQ(AddElement(&line.common), 0u);
    EXPECT_EQ(AddTemporaryElement(&line.common), 0u);
    EXPECT_TRUE(host().Log().empty());
    line.common.header.layer = 1071;
    ElementHandle handle = AddElement(&line.common);
    ASSERT_NE(handle, 0u);

    ElementBuffer changed = line;
    changed.common.header.layer = 0xFFFF;
    EXPECT_EQ(ModifyElement(handle, 0, &changed.common), 0u);
    // A refused replacement must leave the old element as the single entry in the drawing order
    // and must not add a second one.
    EXPECT_EQ(ReplaceElement(handle, 0, &changed.common), 0u);
    EXPECT_EQ(+StoredAs<LineRecord>(handle).header.layer, 1071);
    EXPECT_EQ(Model().Order().size(), 1u);

    // A stored record that went bad in the host is not read.
    ElementBuffer buffer;
    // The pattern shows afterwards whether a refused read wrote into the caller's buffer; byte 40
    // is taken as the sample.
    std::memset(&buffer, 0x5A, sizeof buffer);
    // The host's record is damaged directly, since AddElement and ModifyElement would not let this
    // layer through.
    StoredRecord(handle)->header.layer = 1100;
    EXPECT_EQ(ReadElement(handle, 0, &buffer), 0u);
    // The layer is made valid again so that the type number is the only reason left for the next
    // refusal.
    StoredRecord(handle)->header.layer = 3;
    StoredRecord(handle)->header.type = 9;
    EXPECT_EQ(ReadElement(handle, 0, &buffer), 0u);
    EXPECT_EQ(buffer.bytes[40], 0x5A);
    StoredRecord(handle)->header.type = kLine;

    ElementBuffer instance = MakeRecord(kSymbolInstance);
    instance.common.header.layer = 0xFFFF;  // keeps the members' layers
    EXPECT_NE(AddElement(&instance.common), 0u);
}

TEST_F(StorageElementTest, AttributeValidationRepairsWhatTheTablesDoNotDefine) {
    ElementBuffer line = MakeRecord(kLine);
    // The second, third and fourth values are the colour, line type and line width. 200, 20 and 12
    // are all replaced by 1 in the checks below.
    line.common.attributes = ElementAttributes{0, 200, 20, 12, 1, 2};
    ASSERT_EQ(ValidateElementAttributes(simhost::kDocumentHandle, &line.common), 1);
    EXPECT_EQ(+line.common.attributes.colour, 1);
    EXPECT_EQ(+line.common.attributes.lineType, 1);
    EXPECT_EQ(+line.common.attributes.lineWidth, 1);

    // A text has only its colour there; +28 is its justification.
    ElementBuffer text = MakeRecord(kText);
    text.text.attributes.justification = 11;
    // The colour 300 is replaced while the justification 11 stays, although a line width of 12 was
    // replaced at the same validation step above.
    text.text.attributes.colour = 300;
    ValidateElementAttributes(simhost::kDocumentHandle, &text.common);
    EXPECT_EQ(+text.text.attributes.justification, 11);
    EXPECT_EQ(+text.text.attributes.colour, 1);

    // All-ones values of a placement record are not set and stay.
    ElementBuffer placement = MakeRecord(kPlacement);
    placement.common.attributes = ElementAttributes{0, 0xFFFF, 0xFF, 0xFF, 0, 0};
    ValidateElementAttributes(simhost::kDocumentHandle, &placement.common);
    EXPECT_EQ(+placement.common.attributes.colour, 0xFFFF);
    EXPECT_EQ(+placement.common.attributes.lineType, 0xFF);
    EXPECT_EQ(+placement.common.attributes.lineWidth, 0xFF);

    // The reference point of a symbol definition stands where other types
    // keep attributes: it is never "repaired".
    ElementBuffer definition = MakeRecord(kSymbolDefinition);
    // The whole record is compared, so a write to any field would be noticed. The empty log adds
    // that the tables were not even consulted.
    const ElementBuffer original = definition;
    host().ClearLog();
    ValidateElementAttributes(simhost::kDocumentHandle, &definition.common);
    EXPECT_EQ(std::memcmp(&definition, &original, sizeof definition), 0);
    EXPECT_TRUE(host().Log().empty());
    ElementHandle stored = AddElement(&definition.common);
    ASSERT_NE(stored, 0u);
    // The same must hold on the full storing path, where the attribute check runs as one step
    // among others.
    EXPECT_EQ(+StoredAs<SymbolDefinitionRecord>(stored).reference.point.x, 12.345);

    // The defaults are fetched once and kept.
    host().ClearLog();
    ValidateElementAttributes(simhost::kDocumentHandle, &line.common);
    EXPECT_EQ(Count(msg::DefaultAttribute), 0u);
}

TEST_F(StorageElementTest, TextSizesFollowTheModeAndThePaperFlag) {
    // With a scale of 100 and a height of 2.5, mode 1 multiplies text in paper units, 2.5 * 100 =
    // 250, and mode 2 divides text without that flag, 2.5 / 100 = 0.025. In the other two
    // combinations the height is stored as it is.
    HostState().info.drawingScale = 100;
    struct Case {
        int mode;
        uint16_t flags;
        double stored;
    };
    for (const Case& c : {Case{1, kTextPaperUnits, 250.0}, Case{2, kTextPaperUnits, 2.5}, Case{2, 0, 0.025},
                          Case{1, 0, 2.5}}) {
        // Mode and flag word are folded into one number to tell the cases apart in a failure
        // message.
        SCOPED_TRACE(c.mode * 10 + c.flags);
        HostState().textSizeMode = c.mode;
        ElementBuffer text = MakeRecord(kText);
        text.text.attributes.flags = c.flags;
        // The spacing is a fifth of the height, so the check on stored / 5 holds only if both
        // lengths are converted by the same factor.
        text.text.attributes.spacing = 0.5;
        ElementHandle handle = AddElement(&text.common);
        ASSERT_NE(handle, 0u);
        EXPECT_DOUBLE_EQ(+StoredAs<TextRecord>(handle).attributes.height, c.stored);
        EXPECT_DOUBLE_EQ(+StoredAs<TextRecord>(handle).attributes.spacing, c.stored / 5);
        ElementBuffer back;
        ASSERT_EQ(ReadElement(handle, 0, &back), handle);
        // Reading applies the reverse conversion, so the caller gets 2.5 back in all four cases,
        // whatever is stored.
        EXPECT_DOUBLE_EQ(+back.text.attributes.height, 2.5);
        // The frame the host computes holds the string's two characters.
        EXPECT_GT(back.text.box.opposite.x - back.text.box.corner.x, 0.0);
    }

    // A scale whose reciprocal is not exact: the lengths are divided, not
    // multiplied by the reciprocal, and come back as they went in.
    HostState().info.drawingScale = 7;
    HostState().textSizeMode = 2;
    ElementBuffer seventh = MakeRecord(kText);
    ElementHandle stored = AddElement(&seventh.common);
    ASSERT_NE(stored, 0u);
    // EXPECT_EQ is deliberate here: EXPECT_DOUBLE_EQ tolerates a difference of a few units in the
    // last place, which is the size of error that multiplying by a rounded 1/7 can cause.
    EXPECT_EQ(+StoredAs<TextRecord>(stored).attributes.height, 2.5 / 7);
    ElementBuffer back;
    ASSERT_EQ(ReadElement(stored, 0, &back), stored);
    EXPECT_EQ(+back.text.attributes.height, 2.5);
    HostState().info.drawingScale = 100;

    TextAttributeRecord attributes = MakeRecord(kText).text.attributes;
    attributes.flags = kTextPaperUnits;
    HostState().textSizeMode = 1;
    // The conversion of bare attributes follows the same rule as that of a whole text, again 2.5 *
    // 100 = 250.
    EXPECT_EQ(ConvertTextAttributeSizes(kStoringDirection, &attributes), 1);
    EXPECT_DOUBLE_EQ(+attributes.height, 250.0);

    // Without a positive scale nothing changes and no frame is asked for.
    HostState().info.drawingScale = 0;
    ElementBuffer text = MakeRecord(kText);
    text.text.attributes.flags = kTextPaperUnits;
    // The copy serves to show that the refused conversion changed no byte, since a record
    // converted in part would be worse to work with than one left alone.
    const ElementBuffer before = text;
    host().ClearLog();
    EXPECT_EQ(ConvertTextElementSizes(kReadingDirection, &text.common, 0), 0);
    EXPECT_EQ(std::memcmp(&text, &before, sizeof text), 0);
    EXPECT_EQ(Count(msg::TextExtent), 0u);
    EXPECT_EQ(ConvertTextAttributeSizes(kReadingDirection, &attributes), 0);
}

TEST_F(StorageElementTest, TheStoreCountsEscapesThatConvertAsOneCharacter) {
    struct Case {
        // In the first string the escape counts as one character and the A as another, giving 2.
        // The second is not converted, so its 8 characters are counted singly. The bytes 82 A0
        // form one double-byte character. That literal is split because b is a hex digit and would
        // otherwise be read into the escape.
        const char* string;
        int count;
    };
    for (const Case& c : {Case{"\\U+3042A", 2}, Case{"\\U+0E01A", 8}, Case{"\x82\xa0" "b", 2}, Case{"abc", 3}}) {
        SCOPED_TRACE(c.string);
        ElementBuffer text = MakeRecord(kText);
        // The field is a pointer to non-const characters, but a literal must not be written to, so
        // this works only as long as storing just reads the string.
        text.text.string = const_cast<char*>(c.string);
        ElementHandle handle = AddElement(&text.common);
        ASSERT_NE(handle, 0u);
        EXPECT_EQ(+StoredAs<TextRecord>(handle).characterCount, c.count);
    }
    // A missing string counts as empty and is not dereferenced.
    EXPECT_EQ(CountStoredTextCharacters(nullptr), 0);
}

TEST_F(StorageElementTest, StoringFollowsTheHostsOrder) {
    TextStringRequest sent{};
    host().On(msg::TextString, [&sent](WPARAM, LPARAM lParam) {
        // The request is copied while it is being handled, because the sender's structure need not
        // exist any longer when the checks run.
        std::memcpy(&sent, reinterpret_cast<const void*>(lParam), sizeof sent);
        return LRESULT(1);
    });
    ElementBuffer text = MakeRecord(kText);
    ElementHandle handle = AddElement(&text.common);
    ASSERT_NE(handle, 0u);
    // Document, attribute check, the new record, its change notice, the
    // string, terminator scaling, composite value, recording.
    const std::vector<UINT> steps = {msg::ColourEntry,       msg::StoreElement,      msg::ChangeNotice,
                                     msg::TextString,        msg::TerminatorScalingOn, msg::SetCompositeValue,
                                     msg::ChangeRecording};
    std::vector<UINT> got;
    // Requests outside the list are skipped, and a step that repeats with no other listed step in
    // between is kept once. The test therefore fixes the order of the steps and not how often each
    // is sent.
    for (UINT m : messages())
        if (std::find(steps.begin(), steps.end(), m) != steps.end() && (got.empty() || got.back() != m))
            got.push_back(m);
    EXPECT_EQ(got, steps);
    EXPECT_EQ(messages().front(), msg::CurrentDocument);
    // The string goes with the new record and the caller's string.
    EXPECT_EQ(sent.record, handle);
    // Both sides are pointers, so this compares addresses: the host is given the caller's own
    // string and makes its copy from that.
    EXPECT_EQ(sent.string, kTextString);
}

TEST_F(StorageElementTest, ReplaceModifyAndDeleteFollowTheHostsOrder) {
    // Both switches are set before anything is stored. Without them the terminator request and the
    // recording notices would be missing from the sequences below.
    HostState().terminatorScaling = true;
    Model().Store().changeRecording = true;
    ElementBuffer line = MakeRecord(kLine);
    ElementHandle stored = AddElement(&line.common);
    ElementBuffer text = MakeRecord(kText);
    ElementHandle old = AddElement(&text.common);
    ASSERT_NE(stored, 0u);
    ASSERT_NE(old, 0u);
    const std::vector<UINT> watched = {msg::ReplaceElement, msg::OverwriteElement, msg::ChangeNotice,
                                       msg::TextString,     msg::SetCompositeValue, msg::RecordedAddition,
                                       msg::RecordedChange, msg::ElementTerminatorRequest,
                                       msg::DeleteUserAttribute, msg::DeleteElement};
    // The watched requests in the order sent, with their wParam and lParam.
    auto sent = [&watched]() {
        // wParam and lParam are kept as well, since some messages occur twice or serve several
        // purposes and can be told apart only by their arguments.
        std::vector<std::tuple<UINT, WPARAM, LPARAM>> got;
        for (const auto& r : host().Log())
            if (std::find(watched.begin(), watched.end(), r.message) != watched.end())
                got.emplace_back(r.message, r.wParam, r.lParam);
        return got;
    };
    auto messagesOf = [](const std::vector<std::tuple<UINT, WPARAM, LPARAM>>& got) {
        std::vector<UINT> m;
        for (const auto& g : got) m.push_back(std::get<0>(g));
        return m;
    };

    // Modify: the change notice of the copy, the overwrite, the notice of the
    // stored record, the changed end's scale, the DwgDxf delete, recording.
    ElementBuffer now;
    // Starting from the stored record leaves the end set below as the one difference, so exactly
    // one terminator request is expected.
    ASSERT_EQ(ReadElement(stored, 0, &now), stored);
    now.line.attributes.endEnd = 3;
    host().ClearLog();
    ASSERT_EQ(ModifyElement(stored, 0, &now.common), stored);
    auto got = sent();
    EXPECT_EQ(messagesOf(got),
              (std::vector<UINT>{msg::ChangeNotice, msg::OverwriteElement, msg::ChangeNotice,
                                 msg::ElementTerminatorRequest, msg::DeleteUserAttribute, msg::RecordedChange}));
    // The size is asserted before the entries are indexed; a shorter list would otherwise be read
    // past its end.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_NE(std::get<2>(got[0]), static_cast<LPARAM>(stored));  // the local copy
    EXPECT_EQ(std::get<2>(got[2]), static_cast<LPARAM>(stored));
    // wParam 5 is the form of this request that stores a scale, the same one the scaling test
    // counts.
    EXPECT_EQ(std::get<1>(got[3]), 5u);
    EXPECT_EQ(std::get<2>(got[5]), static_cast<LPARAM>(stored));

    // Replace: the new record, its notice, the caller's string, the composite
    // value and the addition notice, all for the replacing record.
    host().ClearLog();
    ElementHandle replacing = ReplaceElement(old, 0, &text.common);
    ASSERT_NE(replacing, 0u);
    got = sent();
    EXPECT_EQ(messagesOf(got), (std::vector<UINT>{msg::ReplaceElement, msg::ChangeNotice, msg::TextString,
                                                  msg::SetCompositeValue, msg::RecordedAddition}));
    ASSERT_EQ(got.size(), 5u);
    // A replacement sets the string of the new record with PartsSet, whereas the delete below
    // sends the same message with PartsRelease.
    EXPECT_EQ(std::get<1>(got[2]), msg::PartsSet);
    EXPECT_EQ(std::get<2>(got[4]), static_cast<LPARAM>(replacing));

    // Delete: the string is released before the record goes.
    host().ClearLog();
    EXPECT_NE(DeleteElement(replacing, 0), 0);
    got = sent();
    // The release needs the record that holds the string, so it has to come before the delete.
    EXPECT_EQ(messagesOf(got), (std::vector<UINT>{msg::TextString, msg::DeleteElement}));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::get<1>(got[0]), msg::PartsRelease);
}

TEST_F(StorageElementTest, ConvertedArraysGoBackToTheHostAfterTheHandOver) {
    // This switches the conversion of records on; without it the handler below would not be asked.
    HostState().conversionFlags = 1;
    // A conversion that makes its own arrays, as a host converting a spline would.
    std::vector<void*> made;
    host().On(msg::ConvertRecordToWorld, [&made](WPARAM, LPARAM lParam) {
        // The address of this buffer is the handler's answer and is used after it returns, so it
        // cannot be an ordinary local.
        static ElementBuffer converted;
        std::memcpy(&converted, reinterpret_cast<const void*>(lParam), sizeof(SplineRecord));
        // Knots and control points get new arrays, but the weights still point to the caller's.
        // The two frees expected below therefore also show that an array the conversion did not
        // make is left alone.
        for (auto** p : {reinterpret_cast<void**>(&converted.spline.knots),
                         reinterpret_cast<void**>(&converted.spline.controlPoints)}) {
            // The blocks must come from the host's own allocator, because they are given back
            // through the host's free request.
            void* copy = host().Allocate(64, false);
            std::memset(copy, 0, 64);
            made.push_back(copy);
            std::memcpy(p, &copy, sizeof copy);
        }
        return reinterpret_cast<LRESULT>(&converted);
    });
    ElementBuffer spline = MakeRecord(kSpline);
    ElementHandle handle = AddElement(&spline.common);
    ASSERT_NE(handle, 0u);
    // Two blocks mean that the conversion ran exactly once for this store.
    ASSERT_EQ(made.size(), 2u);
    for (void* block : made) EXPECT_FALSE(host().IsBlock(block));  // freed with 2225
    EXPECT_EQ(Count(msg::HostFree), 2u);
    // The stored record has its own knots. Freeing the converted arrays before the host had copied
    // them would leave it reading released memory.
    EXPECT_TRUE(host().IsBlock(StoredAs<SplineRecord>(handle).knots));
}

TEST_F(StorageElementTest, NoConvertedCopyMeansNothingIsStoredOrRead) {
    ElementBuffer line = MakeRecord(kLine);
    ElementHandle stored = AddElement(&line.common);
    ASSERT_NE(stored, 0u);
    // Conversion is switched on after the first store, so that element goes in unconverted and
    // serves as the reference for what must not change.
    HostState().conversionFlags = 1;

    // One failure is used up by one request, so it is set again before every call below.
    host().FailRequest(msg::ConvertRecordToWorld, 1);
    EXPECT_EQ(AddElement(&line.common), 0u);
    EXPECT_EQ(Model().Order(), (std::vector<ElementHandle>{stored}));
    host().FailRequest(msg::ConvertRecordToWorld, 1);
    EXPECT_EQ(AddTemporaryElement(&line.common), 0u);
    EXPECT_TRUE(Model().Temporaries().empty());

    ElementBuffer moved = line;
    moved.line.end.point = {9, 9};
    host().FailRequest(msg::ConvertRecordToWorld, 1);
    EXPECT_EQ(ModifyElement(stored, 0, &moved.common), 0u);
    host().FailRequest(msg::ConvertRecordToWorld, 1);
    EXPECT_EQ(ReplaceElement(stored, 0, &moved.common), 0u);
    // The element is looked up by its id because a replacement that did go through would have
    // given it a new handle. The end at 5 and not 9 then shows that neither call changed it.
    ElementHandle now = Model().ById(1);
    EXPECT_EQ(+StoredAs<LineRecord>(now).end.point.x, 5.0);  // unchanged

    ElementBuffer buffer;
    std::memset(&buffer, 0x5A, sizeof buffer);
    // Reading converts in the other direction with a request of its own, so this is the one that
    // has to fail here.
    host().FailRequest(msg::ConvertRecordToUser, 1);
    EXPECT_EQ(ReadElement(now, 0, &buffer), 0u);
    // The buffer is filled only after the conversion has succeeded, so the pattern must still be
    // there.
    EXPECT_EQ(buffer.bytes[100], 0x5A);
}

TEST_F(StorageElementTest, ModifyGoesOnWhateverTheOverwriteAnswers) {
    ElementBuffer line = MakeRecord(kLine);
    ElementHandle handle = AddElement(&line.common);
    host().ClearLog();
    host().FailRequest(msg::OverwriteElement, 1);  // answers 0 without overwriting
    line.line.end.point = {8, 8};
    EXPECT_EQ(ModifyElement(handle, 0, &line.common), handle);
    // One notice goes out before the overwrite and one after it, so a count of 2 shows that the
    // steps after the failed request still ran. The handle returned above does not tell a caller
    // whether the new bytes were taken.
    EXPECT_EQ(Count(msg::ChangeNotice), 2u);
    EXPECT_EQ(Count(msg::DeleteUserAttribute), 1u);
}

TEST_F(StorageElementTest, ModifyScalesOnlyChangedEndsAndDropsDwgDxf) {
    HostState().terminatorScaling = true;
    // The factors belong to terminator kinds, not to ends. The start is of kind 1 and gets 1.5,
    // the end of kind 2 gets 2.5.
    Model().Store().terminatorFactors[1] = 1.5;
    Model().Store().terminatorFactors[2] = 2.5;
    ElementBuffer line = MakeRecord(kLine);  // ends of kinds 1 and 2
    ElementHandle handle = AddElement(&line.common);
    ASSERT_NE(handle, 0u);
    auto& scales = Model().Store().endScales;
    EXPECT_EQ(scales.at({handle, 0}), 1.5);
    EXPECT_EQ(scales.at({handle, 1}), 2.5);
    // Scaling marks the end by adding 0x40 to its kind: 1 becomes 0x41 and 2 becomes 0x42. An end
    // that already carries the mark compares as unchanged in a later modify.
    EXPECT_EQ(+StoredAs<LineRecord>(handle).attributes.startEnd, 0x41);
    EXPECT_EQ(+StoredAs<LineRecord>(handle).attributes.endEnd, 0x42);

    // What the element's named data delete names, seen as it is sent.
    std::vector<std::pair<uint16_t, std::string>> deleted;
    host().On(msg::DeleteUserAttribute, [&deleted](WPARAM, LPARAM lParam) {
        UserAttributeRequest request;
        std::memcpy(&request, reinterpret_cast<const void*>(lParam), sizeof request);
        // Name and id are joined into a string of the test's own, because the record they come
        // from is only pointed to by the request.
        deleted.emplace_back(request.ownerClass, std::string(request.record->name) + "/" +
                                                     std::to_string(request.record->id));
        return LRESULT(1);
    });
    // Each case changes what the one before it left. In the first the start goes from 0x41 to 2
    // and takes the factor of kind 2, while the end stays at 0x42 and sends nothing. The second
    // opens the start with 0x0F, and the third differs in colour alone.
    struct Case {
        uint8_t start, end;
        uint16_t colour;
        size_t stores;
    };
    // From the stored 0x41/0x42: start to kind 2 stores one scale; an open
    // end stores none; the colour alone stores none.
    for (const Case& c : {Case{0x02, 0x42, 2, 1}, Case{0x0F, 0x42, 2, 0}, Case{0x0F, 0x42, 3, 0}}) {
        ElementBuffer now;
        ASSERT_EQ(ReadElement(handle, 0, &now), handle);
        now.line.attributes.startEnd = c.start;
        now.line.attributes.endEnd = c.end;
        now.line.attributes.colour = c.colour;
        host().ClearLog();
        deleted.clear();
        ASSERT_EQ(ModifyElement(handle, 0, &now.common), handle);
        // The same message is used for other purposes too, so only requests with wParam 5, which
        // store a scale, are counted.
        size_t stores = 0;
        for (const auto& r : host().Log())
            stores += r.message == msg::ElementTerminatorRequest && r.wParam == 5 ? 1 : 0;
        EXPECT_EQ(stores, c.stores);
        // The element's "DwgDxf" record goes with every change.
        EXPECT_EQ(deleted, (std::vector<std::pair<uint16_t, std::string>>{{kOwnerElement, "DwgDxf/10038"}}));
    }
    // This is the 2.5 from the first case. Opening the end later stored no scale and did not
    // remove the old one either.
    EXPECT_EQ(scales.at({handle, 0}), 2.5);
    EXPECT_EQ(+StoredAs<LineRecord>(handle).attributes.startEnd, 0x0F);
    EXPECT_EQ(+StoredAs<LineRecord>(handle).attributes.colour, 3);
    // Types without ends, other end numbers, and scaling switched off.
    ElementBuffer circle = MakeRecord(kCircle);
    ElementHandle c = AddElement(&circle.common);
    // The three answers differ by cause: 0 for a type without ends, 1 for an end number that does
    // not exist on a line, and 0 again once scaling is off.
    EXPECT_EQ(ApplyTerminatorScaling(c, 0), 0);
    EXPECT_EQ(ApplyTerminatorScaling(handle, 2), 1);
    HostState().terminatorScaling = false;
    EXPECT_EQ(ApplyTerminatorScaling(handle, 0), 0);
}

TEST_F(StorageElementTest, TemporaryStoreAndHiddenTemporaries) {
    ElementBuffer line = MakeRecord(kLine);
    ElementHandle temporary = AddTemporaryElement(&line.common);
    ASSERT_NE(temporary, 0u);
    EXPECT_EQ(IsTemporaryElement(StoredRecord(temporary)), 1);
    // Temporaries are kept in a list of their own and do not enter the drawing order.
    EXPECT_TRUE(Model().Order().empty());
    EXPECT_EQ(Model().Temporaries(), (std::vector<ElementHandle>{temporary}));
    EXPECT_EQ(Count(msg::ElementTerminatorRequest), 0u);  // no terminator scaling
    EXPECT_EQ(DeleteElement(temporary, 0), -1);          // only the temporary delete removes it
    EXPECT_NE(DeleteTemporaryElementCleared(temporary), 0);
    EXPECT_TRUE(Model().Temporaries().empty());

    ElementBuffer text = MakeRecord(kText);
    ElementHandle t = AddTemporaryElement(&text.common);
    ASSERT_NE(t, 0u);
    EXPECT_STREQ(StoredAs<TextRecord>(t).string, "AB");
    EXPECT_NE(StoredAs<TextRecord>(t).string, kTextString);
    host().ClearLog();
    EXPECT_NE(DeleteTemporaryElement(t), 0);
    // The temporary store has its own string message, and here too it comes before the record's
    // removal. The list is complete, so no other request may be added unnoticed.
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::CurrentDocument, msg::TemporaryTextString, msg::DeleteTemporary}));

    // Hidden temporaries are refused for a text, although AddTemporaryElement has just accepted
    // the same record.
    EXPECT_EQ(AddHiddenTemporaryElement(&text.common), 0u);
    // A composite state that would otherwise erase the new picture.
    host().On(msg::CompositeState, [](WPARAM, LPARAM) { return LRESULT(1); });
    host().ClearLog();
    ElementHandle hidden = AddHiddenTemporaryElement(&line.common);
    ASSERT_NE(hidden, 0u);
    // The hidden flag is set in the caller's record as well, unlike the layer override, which
    // leaves that record as it was. Storing this buffer again would therefore store a hidden line.
    EXPECT_EQ(IsElementHidden(&line.common), 1);
    EXPECT_EQ(IsElementHidden(StoredRecord(hidden)), 1);
    EXPECT_EQ(Count(msg::DrawElement), 0u);
    EXPECT_EQ(Count(msg::Highlight), 0u);
}

TEST_F(StorageElementTest, ReplaceKeepsTheElementsPlaceAndTakesTheNewString) {
    ElementBuffer first = MakeRecord(kLine);
    ElementHandle line = AddElement(&first.common);
    ElementBuffer text = MakeRecord(kText);
    ElementHandle old = AddElement(&text.common);
    // A longer string than the first one, so a character count carried over from the old record
    // would show as 2 instead of 3.
    char replacement[] = "XYZ";
    text.text.string = replacement;
    ElementHandle now = ReplaceElement(old, 0, &text.common);
    ASSERT_NE(now, 0u);
    EXPECT_NE(now, old);
    EXPECT_FALSE(Model().IsLive(old));
    // The handle changes but the id does not: the text was the second element and remains so, in
    // the same place in the order.
    EXPECT_EQ(Model().IdOf(now), 2u);
    EXPECT_EQ(Model().Order(), (std::vector<ElementHandle>{line, now}));
    EXPECT_STREQ(StoredAs<TextRecord>(now).string, "XYZ");
    EXPECT_EQ(+StoredAs<TextRecord>(now).characterCount, 3);
    // The old handle is spent after the replacement, and using it again creates nothing.
    EXPECT_EQ(ReplaceElement(old, 0, &text.common), 0u);
}

TEST_F(StorageElementTest, HandleMinusOneAndContextsResolveThroughTheHost) {
    ElementBuffer line = MakeRecord(kLine);
    ElementHandle a = AddElement(&line.common);
    ElementHandle b = AddElement(&line.common);
    host().ClearLog();
    // An ordinary handle is resolved locally, without a request. The special value below makes the
    // library ask the host, which finds the element by the id passed as context.
    EXPECT_EQ(ResolveElement(0, a, 0), a);
    EXPECT_TRUE(host().Log().empty());
    EXPECT_EQ(ResolveElement(0, kResolveThroughHost, Model().IdOf(a)), a);

    uint16_t type = 0;
    // 7 is neither of the two possible answers, so the 0 expected below must have been written by
    // the call.
    int hidden = 7;
    EXPECT_EQ(GetElementType(a, 0, &type, &hidden), a);
    EXPECT_EQ(type, kLine);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(ResolveElementType(0, a, 0, nullptr, nullptr), 0u);

    std::vector<ResolveRequest> resolved;
    host().On(msg::ResolveElement, [&resolved](WPARAM, LPARAM lParam) {
        ResolveRequest r;
        std::memcpy(&r, reinterpret_cast<const void*>(lParam), sizeof r);
        resolved.push_back(r);
        // The handler takes the host's place, so it has to resolve the element itself for the
        // delete to find anything.
        return LRESULT(Model().Resolve(r.document, r.element, r.context));
    });
    host().ClearLog();
    EXPECT_NE(DeleteElement(kResolveThroughHost, 0), 0);
    ASSERT_GE(host().Log().size(), 2u);
    // The document is asked for first because its handle is a field of the resolve request that
    // follows.
    EXPECT_EQ(host().Log()[0].message, msg::CurrentDocument);
    EXPECT_EQ(host().Log()[1].message, msg::ResolveElement);
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved[0].document, simhost::kDocumentHandle);
    EXPECT_EQ(resolved[0].element, kResolveThroughHost);
    // With context 0 the special handle stands for the newest element, so b is deleted and a
    // stays.
    EXPECT_FALSE(Model().IsLive(b));  // the newest element went
    EXPECT_TRUE(Model().IsLive(a));
}

TEST_F(StorageElementTest, DeleteKeepsTheHostFlagsAndReleasesTheParts) {
    ElementBuffer text = MakeRecord(kText);
    ElementHandle handle = AddElement(&text.common);
    // With all bits set, whichever bits the delete clears become visible.
    StoredRecord(handle)->header.flags = 0xFFFFFFFF;
    // The host keeps the record until it deletes it: watch the flags then.
    uint32_t flagsSeen = 0;
    host().On(msg::DeleteElement, [&flagsSeen, handle](WPARAM, LPARAM) {
        // Answering 0 without deleting keeps the record readable and makes the call report -1.
        flagsSeen = StoredRecord(handle)->header.flags;
        return LRESULT(0);
    });
    host().ClearLog();
    EXPECT_EQ(DeleteElement(handle, 0), -1);
    // Of the 32 bits just bits 26 to 28 remain; all others are cleared before the host is asked to
    // delete.
    EXPECT_EQ(flagsSeen, 0x1C000000u);
    // The string is released although the delete itself then fails, since the release is sent
    // first.
    EXPECT_EQ(Count(msg::TextString), 1u);
}

TEST_F(StorageElementTest, ChangeRecordingReportsAdditionsAndChanges) {
    ElementBuffer line = MakeRecord(kLine);
    // With recording off the call answers 0, whatever handle it is given.
    EXPECT_EQ(RecordElementChange(5), 0);
    Model().Store().changeRecording = true;
    ElementHandle handle = AddElement(&line.common);
    ASSERT_EQ(Count(msg::RecordedAddition), 1u);
    host().ClearLog();
    ModifyElement(handle, 0, &line.common);
    ASSERT_EQ(Count(msg::RecordedChange), 1u);
    // The change notice is the last request of a modify, so the host hears of the change once the
    // record is complete.
    EXPECT_EQ(host().Log().back().lParam, static_cast<LPARAM>(handle));
    EXPECT_EQ(RecordChangeStep(), 1);
    EXPECT_EQ(host().Log().back().message, msg::RecordedStep);
    EXPECT_NE(IsChangeRecordingOn(), 0);
}

TEST_F(StorageElementTest, LayerOverrideStandsInWhileStoring) {
    // The override 37 replaces the record's layer 3 in what the host stores, while the caller's
    // buffer keeps its 3.
    Model().Store().layerOverride = 37;
    ElementBuffer line = MakeRecord(kLine);
    ElementHandle handle = AddElement(&line.common);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(+StoredAs<LineRecord>(handle).header.layer, 37);
    EXPECT_EQ(+line.common.header.layer, 3);  // the caller's record is as it was
}

TEST_F(StorageElementTest, ANewHostRefusesTheElementsOfTheOldOne) {
    ElementBuffer line = MakeRecord(kLine);
    ElementHandle handle = AddElement(&line.common);
    // Starting a new host makes the handle stale. The library must find that out from the current
    // host and not read through the old handle.
    Start(simhost::Setup{});
    ElementBuffer buffer;
    EXPECT_EQ(ReadElement(handle, 0, &buffer), 0u);
}

}  // namespace

namespace {

using namespace storage_test;

// This suite joins storing, drawing and list handling in one run, where the others test each by
// itself.
class StoragePathTest : public StorageTest {};

// A member of a dimension is stored, drawn and appended to the list, in
// this order; the store, the picture and the list all hold the element.
TEST_F(StoragePathTest, StoreDrawAppend) {
    // The list is made before the log is cleared, so its own requests do not mix with the sequence
    // under test.
    ElementList list = NewElementList();
    ASSERT_NE(list, 0u);
    ElementBuffer line = MakeRecord(kLine);
    host().ClearLog();
    simhost::ElementHandle handle = AddElement(&line.common);
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(DrawElement(handle, 0), handle);
    ASSERT_NE(AppendToElementList(list, handle), 0);
    std::vector<UINT> got = messages();
    // This gives the position of the first such message, or the size of the log if there is none.
    // A missing message therefore fails one of the comparisons below, and the append must stand
    // exactly at the last position.
    auto at = [&got](UINT m) { return std::find(got.begin(), got.end(), m) - got.begin(); };
    EXPECT_LT(at(msg::StoreElement), at(msg::DrawElement));
    EXPECT_LT(at(msg::DrawElement), at(msg::AppendToList));
    EXPECT_EQ(at(msg::AppendToList), static_cast<std::ptrdiff_t>(got.size()) - 1);
    EXPECT_EQ(Model().Display().painted.count(handle), 1u);
    const std::vector<uint32_t>* elements = simhost::HostListElements(list);
    // A handle that is not a list yields no vector, so the pointer is checked before it is
    // dereferenced.
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(*elements, std::vector<uint32_t>{handle});
}

}  // namespace
