// Element store: records in host memory, read, store, replace, modify and
// delete, the host's copies of strings, arrays and blocks, the text extent,
// the layer override, change recording, terminator scaling and composite
// values.
#include <cstring>

#include "geometry/text_metrics.h"
#include "host/composite_regions.h"
#include "host/element_storage.h"
#include "host/messages.h"
#include "host/terminator_scaling.h"
#include "simhost/drawing_model.h"
#include "simhost/host.h"

namespace simhost {

void RegisterDisplayRequests(Host& host);  // display_requests.cpp, in this family

namespace msg = kovren::host::msg;
using kovren::host::DocumentRecordPair;
using kovren::host::ElementEndScaleRequest;
using kovren::host::OverwriteRequest;
using kovren::host::RecordPartsRequest;
using kovren::host::ReplaceRequest;
using kovren::host::ResolveRequest;
using kovren::host::StoreRequest;
using kovren::host::TerminatorDefinitionRequest;
using kovren::host::TerminatorFactorRequest;
using kovren::host::TextExtentRequest;
using kovren::host::TextStringRequest;

namespace {

DrawingModel& Model() { return DrawingModel::Get(); }

// Copies sizeof(T) bytes from the address carried in lParam, so handlers work on their own copy
// and the address needs no particular alignment. A zero lParam gives false and leaves out unset,
// which is why callers test this first in their || chains and touch the fields only after it.
template <class T>
bool ReadRecord(LPARAM lParam, T& out) {
    if (lParam == 0) return false;
    std::memcpy(&out, reinterpret_cast<const void*>(lParam), sizeof out);
    return true;
}

// A request names the host's one document; 0 stands for the current one.
bool IsDocument(uint32_t document) {
    // Without a document in the setup the answer is false even for 0, so the requests checked here
    // are refused until one exists.
    return Host::Get().State().hasDocument && (document == kDocumentHandle || document == 0);
}

// The kind must match as well as the handle: a request for stored records cannot reach a temporary
// one, nor the other way round. An unknown handle gives false.
bool KnownRecord(ElementHandle record, bool temporary) {
    const ElementEntry* entry = Model().Find(record);
    return entry != nullptr && entry->temporary == temporary;
}

// The new record's handle is the answer, 0 when the request is refused. Only the size goes to the
// model here.
LRESULT Store(LPARAM lParam, bool temporary) {
    StoreRequest request;
    if (!ReadRecord(lParam, request) || !IsDocument(request.document)) return 0;
    return LRESULT(Model().NewRecord(request.size, temporary));
}

LRESULT Remove(LPARAM lParam, bool temporary) {
    DocumentRecordPair pair;
    if (!ReadRecord(lParam, pair) || !IsDocument(pair.document) || !KnownRecord(pair.record, temporary)) return 0;
    return LRESULT(Model().Delete(pair.record));
}

// The message number, through the temporary flag, tells stored from temporary records here, so
// both use the same two wParam codes. Parts differs: there wParam carries that choice.
LRESULT TextString(WPARAM wParam, LPARAM lParam, bool temporary) {
    TextStringRequest request;
    if (!ReadRecord(lParam, request) || !IsDocument(request.document) || !KnownRecord(request.record, temporary))
        return 0;
    if (wParam == msg::PartsSet) return LRESULT(Model().SetString(request.record, request.string));
    // Release is the same model call with a null string.
    if (wParam == msg::PartsRelease) return LRESULT(Model().SetString(request.record, nullptr));
    return 0;
}

// wParam 0 and 2 for stored records, 4 and 5 for temporary ones.
bool PartsCode(WPARAM wParam, bool& set, bool& temporary) {
    // Both outputs are written for the four known codes only; on false they keep the caller's
    // values.
    switch (wParam) {
        case msg::PartsSet: set = true, temporary = false; return true;
        case msg::PartsRelease: set = false, temporary = false; return true;
        case msg::PartsSetTemporary: set = true, temporary = true; return true;
        case msg::PartsReleaseTemporary: set = false, temporary = true; return true;
        default: return false;
    }
}

// Serves two messages: spline picks between typed arrays and plain blocks, wParam between set and
// release. PartsCode has to run first in the condition, because KnownRecord needs the temporary
// flag it fills.
LRESULT Parts(WPARAM wParam, LPARAM lParam, bool spline) {
    RecordPartsRequest request;
    bool set = false, temporary = false;
    if (!PartsCode(wParam, set, temporary) || !ReadRecord(lParam, request) || !IsDocument(request.document) ||
        !KnownRecord(request.record, temporary))
        return 0;
    if (spline) {
        if (!set) return LRESULT(Model().SetSplineArrays(request.record, nullptr, nullptr, nullptr));
        // The order of the parts is fixed: two arrays of doubles, then one of points.
        return LRESULT(Model().SetSplineArrays(request.record, static_cast<const double*>(request.parts[0]),
                                               static_cast<const double*>(request.parts[1]),
                                               static_cast<const Point2D*>(request.parts[2])));
    }
    // On release the three entries stay null, and that is what SetBlocks receives. The const_cast
    // is there only because the array holds plain void pointers.
    void* blocks[3] = {nullptr, nullptr, nullptr};
    if (set)
        for (int i = 0; i < 3; ++i) blocks[i] = const_cast<void*>(request.parts[i]);
    return LRESULT(Model().SetBlocks(request.record, blocks));
}

// The frame of a text, computed as the host draws it; the string must end
// within the host's reach.
LRESULT TextExtent(LPARAM lParam) {
    // All four pointers are required; if one is null the answer is 0 and the box is not written.
    TextExtentRequest request;
    if (!ReadRecord(lParam, request) || request.string == nullptr || request.position == nullptr ||
        request.attributes == nullptr || request.box == nullptr)
        return 0;
    // Looks for the terminator within the first kMaxTextBytes bytes, so a terminator at index
    // kMaxTextBytes - 1 is the last one accepted. This must precede the box computation, which
    // takes the string without a length.
    if (std::memchr(request.string, 0, kMaxTextBytes) == nullptr) return 0;
    kovren::geometry::Point2D position;
    std::memcpy(&position, request.position, sizeof position);
    kovren::geometry::TextBoxFromString(request.box, request.string, position.x, position.y, request.attributes);
    return 1;
}

// wParam selects the action. Codes 0, 4, 8 and 11 exchange a value and answer the previous one, so
// a caller can put it back later; the others change nothing.
LRESULT LayerOverride(WPARAM wParam, LPARAM lParam) {
    StoreState& store = Model().Store();
    switch (wParam) {
        case 0: {
            uint16_t previous = store.layerOverride;
            uint16_t code = static_cast<uint16_t>(lParam);
            // The cast has already kept only the low 16 bits, so 65537 is judged as 1. A code from
            // kFirstInvalidLayer upward is stored as 0 instead of being refused, and the caller
            // still gets the previous code.
            store.layerOverride = code < kovren::host::kFirstInvalidLayer ? code : 0;
            return previous;
        }
        case 1:
        case 2: return 1;
        case msg::LayerOverrideCode: return store.layerOverride;
        case 4:
        case 8:
        case 11: {
            // Unlike the layer code, an option value is stored without a range check, cut to 32
            // bits.
            uint32_t previous = store.layerOptions[static_cast<uint32_t>(wParam)];
            store.layerOptions[static_cast<uint32_t>(wParam)] = static_cast<uint32_t>(lParam);
            return LRESULT(previous);
        }
        // Nothing is stored for these two; the answer only tells whether lParam was nonzero.
        case 9:
        case 10: return lParam != 0 ? 1 : 0;
        default: return 0;
    }
}

// Reads (wParam 4) or writes (wParam 5) the factor of one end of an element. Both need a live
// element, an end of 0 or 1 and a value pointer, which is the target when reading and the source
// when writing.
LRESULT EndScale(WPARAM wParam, LPARAM lParam) {
    ElementEndScaleRequest request;
    if (!ReadRecord(lParam, request) || request.value == nullptr || !Model().IsLive(request.element) ||
        (request.end != 0 && request.end != 1))
        return 0;
    auto& scales = Model().Store().endScales;
    auto key = std::make_pair(request.element, static_cast<int>(request.end));
    if (wParam == 4) {
        auto it = scales.find(key);
        // An end that was never set reads as 1.0, and find keeps the reading from adding an entry.
        // After writing 2.5 to end 0, end 0 reads 2.5 and end 1 still 1.0.
        double value = it == scales.end() ? 1.0 : it->second;
        std::memcpy(request.value, &value, sizeof value);
        return 1;
    }
    if (wParam == 5) {
        double value;
        std::memcpy(&value, request.value, sizeof value);
        // Stored as given, without a range check; a later write to the same end replaces it.
        scales[key] = value;
        return 1;
    }
    return 0;
}

// The kind indexes the factor table directly, so it must lie in 0 to 15; otherwise the answer is 0
// and the caller's value stays untouched.
LRESULT TerminatorFactor(LPARAM lParam) {
    TerminatorFactorRequest request;
    if (!ReadRecord(lParam, request) || request.value == nullptr || request.kind < 0 || request.kind > 15) return 0;
    double value = Model().Store().terminatorFactors[request.kind];
    std::memcpy(request.value, &value, sizeof value);
    return 1;
}

// Fills the three sizes (+12, +20, +28) of a kind's definition.
LRESULT TerminatorDefinition(WPARAM wParam, LPARAM lParam) {
    TerminatorDefinitionRequest request;
    if (wParam != 4 || !ReadRecord(lParam, request) || request.record == nullptr || request.kind < 0 ||
        request.kind > 15)
        return 0;
    const double* sizes = Model().Store().terminatorSizes[request.kind];
    auto* bytes = reinterpret_cast<uint8_t*>(request.record);
    // Copies 24 bytes in one go, +12 to +35, and leaves the rest of the caller's record alone. The
    // three sizes must therefore stay adjacent in TerminatorDefinition. Offset 12 is no multiple
    // of 8, hence bytes instead of double assignments.
    std::memcpy(bytes + offsetof(kovren::host::TerminatorDefinition, firstSize), sizes, 3 * sizeof(double));
    return 1;
}

LRESULT SetComposite(LPARAM lParam) {
    // The record is three 32-bit words, 12 bytes: the second is the element, the third the value.
    uint32_t words[3];
    if (!ReadRecord(lParam, words) || !Model().IsLive(words[1])) return 0;
    // Keeps the low 16 bits as a signed number: 65535 becomes -1.
    int16_t value = static_cast<int16_t>(static_cast<int32_t>(words[2]));
    auto& values = Model().Store().compositeValues;
    // Zero is kept as a missing entry, so the map holds nonzero values only and CompositeState
    // answers 0 for whatever it does not find.
    if (value == 0)
        values.erase(words[1]);
    else
        values[words[1]] = value;
    return 1;
}

// Gives all sixteen kinds the same three sizes; the count matches the 0 to 15 check in
// TerminatorDefinition.
void SetDefaultTerminatorSizes(StoreState& store) {
    for (int k = 0; k < 16; ++k) {
        store.terminatorSizes[k][0] = 3.0;
        store.terminatorSizes[k][1] = 1.0;
        store.terminatorSizes[k][2] = 1.5;
    }
}

}  // namespace

void RegisterElementRequests(Host& host) {
    // Stop uses up its hooks, so each start has to add this one again. It runs before the host
    // frees its memory blocks.
    host.OnStop([] { DrawingModel::Get().Clear(); });
    // Written at every start, so the sizes do not depend on what an earlier run left in the store.
    SetDefaultTerminatorSizes(Model().Store());

    // Here lParam is the element handle itself, not the address of a record.
    host.On(msg::ElementDocument, [](WPARAM, LPARAM lParam) {
        if (!Host::Get().State().hasDocument) return LRESULT(0);
        return LRESULT(Model().DocumentOf(static_cast<ElementHandle>(lParam)));
    });
    // The document goes on as the caller gave it, so a 0 reaches Resolve as 0.
    host.On(msg::ResolveElement, [](WPARAM, LPARAM lParam) {
        ResolveRequest request;
        if (!ReadRecord(lParam, request) || !IsDocument(request.document)) return LRESULT(0);
        return LRESULT(Model().Resolve(request.document, request.element, request.context));
    });
    host.On(msg::StoreElement, [](WPARAM, LPARAM lParam) { return Store(lParam, false); });
    host.On(msg::StoreTemporary, [](WPARAM, LPARAM lParam) { return Store(lParam, true); });
    // Stored records only: a temporary record's handle answers 0 and is left as it is.
    host.On(msg::ReplaceElement, [](WPARAM, LPARAM lParam) {
        ReplaceRequest request;
        if (!ReadRecord(lParam, request) || !IsDocument(request.document) || !KnownRecord(request.record, false))
            return LRESULT(0);
        return LRESULT(Model().ReplaceRecord(request.record, request.size));
    });
    // Neither document nor record kind is tested here; the answer is whatever the model's
    // Overwrite returns.
    host.On(msg::OverwriteElement, [](WPARAM, LPARAM lParam) {
        OverwriteRequest request;
        if (!ReadRecord(lParam, request)) return LRESULT(0);
        return LRESULT(Model().Overwrite(request.record, request.contents));
    });
    host.On(msg::DeleteElement, [](WPARAM, LPARAM lParam) { return Remove(lParam, false); });
    host.On(msg::DeleteTemporary, [](WPARAM, LPARAM lParam) { return Remove(lParam, true); });
    host.On(msg::TextString, [](WPARAM wParam, LPARAM lParam) { return TextString(wParam, lParam, false); });
    host.On(msg::TemporaryTextString, [](WPARAM wParam, LPARAM lParam) { return TextString(wParam, lParam, true); });
    host.On(msg::SplineArrays, [](WPARAM wParam, LPARAM lParam) { return Parts(wParam, lParam, true); });
    host.On(msg::BoxedDataBlocks, [](WPARAM wParam, LPARAM lParam) { return Parts(wParam, lParam, false); });
    // Only acknowledges the notice; no state changes.
    host.On(msg::ChangeNotice, [](WPARAM, LPARAM lParam) { return LRESULT(lParam != 0 ? 1 : 0); });

    host.On(msg::ChangeRecording, [](WPARAM, LPARAM lParam) {
        if (lParam == 0) return LRESULT(0);
        // The caller receives a 32-bit 0 or 1, so the flag is widened first: a bool may take fewer
        // bytes than the four copied.
        int32_t on = Model().Store().changeRecording ? 1 : 0;
        std::memcpy(reinterpret_cast<void*>(lParam), &on, sizeof on);
        return LRESULT(1);
    });
    // One answer for three notices. The flag is read at each request, so switching recording takes
    // effect at once.
    for (UINT notice : {msg::RecordedAddition, msg::RecordedChange, msg::RecordedStep})
        host.On(notice, [](WPARAM, LPARAM) { return LRESULT(Model().Store().changeRecording ? 1 : 0); });

    host.On(msg::TextExtent, [](WPARAM, LPARAM lParam) { return TextExtent(lParam); });
    host.On(msg::LayerOverride, [](WPARAM wParam, LPARAM lParam) { return LayerOverride(wParam, lParam); });
    host.On(msg::ElementTerminatorRequest, [](WPARAM wParam, LPARAM lParam) { return EndScale(wParam, lParam); });
    host.On(msg::TerminatorScaleFactor, [](WPARAM, LPARAM lParam) { return TerminatorFactor(lParam); });
    host.On(msg::TerminatorDefinition,
            [](WPARAM wParam, LPARAM lParam) { return TerminatorDefinition(wParam, lParam); });

    host.On(msg::SetCompositeValue, [](WPARAM, LPARAM lParam) { return SetComposite(lParam); });
    // A stored -1 comes back as -1, since the widening to LRESULT keeps the sign.
    host.On(msg::CompositeState, [](WPARAM, LPARAM lParam) {
        auto& values = Model().Store().compositeValues;
        auto it = values.find(static_cast<ElementHandle>(lParam));
        return it == values.end() ? LRESULT(0) : LRESULT(it->second);
    });
    // wParam 1 exchanges the mode and answers the former one; wParam 0 counts a refresh and
    // answers 1. Other codes change nothing.
    host.On(msg::CompositeRefresh, [](WPARAM wParam, LPARAM lParam) {
        StoreState& store = Model().Store();
        if (wParam == 1) {
            int32_t previous = store.compositeRefreshMode;
            store.compositeRefreshMode = static_cast<int32_t>(lParam);
            return LRESULT(previous);
        }
        if (wParam == 0) {
            ++store.compositeRefreshes;
            return LRESULT(1);
        }
        return LRESULT(0);
    });

    // Host::Start does not register the display requests itself; they come in through this call.
    RegisterDisplayRequests(host);
}

}  // namespace simhost
