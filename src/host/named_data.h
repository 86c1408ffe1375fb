// Named data records on elements, groups and the drawing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

namespace kovren::host {

using UserAttributeId = int32_t;

enum AttributeOwnerClass : uint16_t {
    kOwnerElement = 1,
    kOwnerGroup = 3,
    kOwnerDrawing = 8,
};

constexpr int kUserAttributeNameSize = 34;

#pragma pack(push, 1)
struct UserAttributeRecord {
    UserAttributeId id;
    char name[kUserAttributeNameSize];  // empty in a find: every record of the id
    int32_t length;
    const void* data;
};
struct UserAttributeRequest {
    uint16_t ownerClass;
    int32_t owner;
    UserAttributeRecord* record;
};
// What a find answers; with an empty name the third word is an element
// list of the matching records.
struct UserAttributeFindResult {
    int32_t first;
    int32_t found;  // 1 or more: a record matched
    uint32_t record;
};
struct UserAttributeRequest2327 {
    uint8_t zero[6];
    int32_t a;
    int32_t b;
};
#pragma pack(pop)
static_assert(sizeof(UserAttributeRecord) == 46);
static_assert(offsetof(UserAttributeRecord, name) == 4);
static_assert(offsetof(UserAttributeRecord, length) == 38);
static_assert(offsetof(UserAttributeRecord, data) == 42);
static_assert(sizeof(UserAttributeRequest) == 10);
static_assert(offsetof(UserAttributeRequest, owner) == 2);
static_assert(offsetof(UserAttributeRequest, record) == 6);
static_assert(sizeof(UserAttributeFindResult) == 12);
static_assert(sizeof(UserAttributeRequest2327) == 14);
static_assert(offsetof(UserAttributeRequest2327, a) == 6);
static_assert(offsetof(UserAttributeRequest2327, b) == 10);

// A cleared record with the id, the name (cut to 33 bytes) and the data.
UserAttributeRecord MakeUserAttributeRecord(UserAttributeId id, const char* name, const void* data = nullptr,
                                            int32_t length = 0);

UserAttributeFindResult* FindUserAttribute(UserAttributeFindResult* result, uint16_t ownerClass, int32_t owner,
                                           const UserAttributeRecord* key);
LRESULT AddUserAttribute(uint16_t ownerClass, int32_t owner, const UserAttributeRecord* record);
LRESULT DeleteUserAttribute(uint16_t ownerClass, int32_t owner, const UserAttributeRecord* key);
LRESULT SendUserAttributeRequest2327(int32_t a, int32_t b);
LRESULT SendUserAttributeRequest2328(int32_t a, int32_t b);

}  // namespace kovren::host
