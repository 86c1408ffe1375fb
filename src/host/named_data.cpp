/*
 * Packs named-data calls into small packed records and sends their addresses to the host in
 * lParam. Find, add and delete share one request form, and the two numbered requests share
 * another. The requests live on the stack, which is enough because SendMessage returns only after
 * the host has handled them.
 */
#include "host/named_data.h"

#include <cstring>

#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

LRESULT SendRequest(UINT message, uint16_t ownerClass, int32_t owner, const UserAttributeRecord* record) {
    UserAttributeRequest request{ownerClass, owner, const_cast<UserAttributeRecord*>(record)};
    return SendHost(message, 0, AddressOf(&request));
}

LRESULT SendPair(UINT message, int32_t a, int32_t b) {
    UserAttributeRequest2327 request{};
    request.a = a;
    request.b = b;
    return SendHost(message, 0, AddressOf(&request));
}

}  // namespace

UserAttributeRecord MakeUserAttributeRecord(UserAttributeId id, const char* name, const void* data, int32_t length) {
    UserAttributeRecord record;
    std::memset(&record, 0, sizeof record);
    record.id = id;
    if (name != nullptr) {
        // At most 33 bytes are taken, so the cleared record always leaves a zero after the name.
        size_t n = strnlen(name, kUserAttributeNameSize - 1);
        std::memcpy(record.name, name, n);
    }
    record.length = length;
    // Only the address is stored: the data must outlive every use of the record.
    record.data = data;
    return record;
}

UserAttributeFindResult* FindUserAttribute(UserAttributeFindResult* result, uint16_t ownerClass, int32_t owner,
                                           const UserAttributeRecord* key) {
    // Sent before result is checked, so a null result still reaches the host. The answer is copied
    // out, leaving the caller with nothing that points into host memory.
    const void* answer = FromAddress<const void>(SendRequest(msg::FindUserAttribute, ownerClass, owner, key));
    if (result == nullptr) return nullptr;
    if (answer != nullptr)
        std::memcpy(result, answer, sizeof *result);
    else
        std::memset(result, 0, sizeof *result);  // no answer: nothing found
    return result;
}

LRESULT AddUserAttribute(uint16_t ownerClass, int32_t owner, const UserAttributeRecord* record) {
    return SendRequest(msg::AddUserAttribute, ownerClass, owner, record);
}

LRESULT DeleteUserAttribute(uint16_t ownerClass, int32_t owner, const UserAttributeRecord* key) {
    return SendRequest(msg::DeleteUserAttribute, ownerClass, owner, key);
}

LRESULT SendUserAttributeRequest2327(int32_t a, int32_t b) { return SendPair(msg::UserAttribute2327, a, b); }
LRESULT SendUserAttributeRequest2328(int32_t a, int32_t b) { return SendPair(msg::UserAttribute2328, a, b); }

}  // namespace kovren::host
