// A running simulated host with helpers that put dimension members and
// dimension groups straight into its drawing.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "dimension/dimension_fixture.h"
#include "host/element_records.h"
#include "host/named_data.h"
#include "simhost/drawing_model.h"
#include "simhost/named_data.h"

// Elements are written here as raw records in the simulated drawing model, so a test picks type
// codes, layers and group kinds itself. AddText and AddLine return the handles that
// AddDimensionGroup takes as members, so members are made before their group. Put plants named
// data on one element and Stored lists what lies there, which lets a test set up or inspect a
// record without going through the library's reader and writer.
class RelationHostTest : public DimensionHostTest {
protected:
    using Handle = kovren::host::ElementHandle;

    static Handle AddText(uint16_t code, const char* string = "12.5", kovren::host::LayerCode layer = 0) {
        kovren::host::ElementBuffer b{};
        b.text.header.type = kovren::host::kText;
        b.text.header.code = code;
        b.text.header.layer = layer;
        b.text.attributes.colour = 1;
        b.text.attributes.justification = 1;
        b.text.attributes.directionCos = 1.0;
        b.text.attributes.height = 2.5;
        b.text.attributes.widthFactor = 1.0;
        // The string is copied with its terminator, hence the + 1, into a buffer that lives until
        // Insert has returned.
        std::vector<char> copy(string, string + std::strlen(string) + 1);
        b.text.string = copy.data();
        return simhost::DrawingModel::Get().Insert(&b);
    }
    static Handle AddLine(uint16_t code, double y = 0.0) {
        kovren::host::ElementBuffer b{};
        b.line.header.type = kovren::host::kLine;
        b.line.header.code = code;
        b.line.attributes.colour = 1;
        b.line.attributes.lineType = 1;
        b.line.start.point = {0.0, y};
        b.line.end.point = {10.0, y};
        return simhost::DrawingModel::Get().Insert(&b);
    }
    // A type-22 group of the kind holding the members.
    static Handle AddDimensionGroup(uint16_t kind, const std::vector<Handle>& members, uint16_t code = 300) {
        Handle group = simhost::DrawingModel::Get().NewGroup(kovren::host::kDimensionGroup, members);
        // NewGroup gets only the type and the members, so kind and code are set afterwards in the
        // record the model holds.
        auto* record = reinterpret_cast<kovren::host::DimensionGroupRecord*>(simhost::DrawingModel::Get().Record(group));
        record->kind = kind;
        record->header.code = code;
        return group;
    }

    // The stored records of an owner, as (name, data) texts.
    static std::vector<std::pair<std::string, std::string>> Stored(Handle owner, int32_t id) {
        std::vector<std::pair<std::string, std::string>> out;
        // Records under another id are skipped, and the rest keep the order of the store, so index
        // 0 is the first match.
        for (const auto& d : simhost::NamedDataStore::Get().Records(simhost::NamedDataStore::OfElement(owner)))
            if (d.id == id) out.emplace_back(d.name, std::string(d.data.begin(), d.data.end()));
        return out;
    }
    static void Put(Handle owner, int32_t id, const std::string& name, const std::string& data) {
        simhost::NamedDataStore::Get().Put(simhost::NamedDataStore::OfElement(owner), id, name, data.data(),
                                           data.size());
    }
};
