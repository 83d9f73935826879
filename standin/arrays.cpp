// The host's paged arrays: the seven array globals, the store operations of
// VMAccess (whole storage in one heap block that grows geometrically behind
// the host's block steps, bounds-checked block copies) and the host's own
// PArray<float> members, built from our member definitions.
#include <cstdlib>
#include <cstring>

#include "../arrays/parray_impl.h"
#include "../host/Tamlet.h"
#include "internal.h"

#if defined(__SANITIZE_ADDRESS__)
#  define TROVEK_STANDIN_ASAN 1
#elif defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define TROVEK_STANDIN_ASAN 1
#  endif
#endif
#if defined(TROVEK_STANDIN_ASAN)
#  include <sanitizer/asan_interface.h>
#endif

// The host's float members, made of the same code as the library's own.
template <>
float& PArray<float>::operator[](std::int32_t i) {
    return parray_detail::element(*this, i);
}

template <>
int PArray<float>::copy(std::int32_t dest, std::int32_t src, std::int32_t count, int kb) {
    return parray_detail::copyRun(*this, dest, src, count, kb);
}

HOST_API PArray<zixstc1> vm_sgmt1;
HOST_API PArray<zixstc2> vm_sgmt2;
HOST_API PArray<zixstc3> vm_sgmt3;
HOST_API PArray<zixstc4> vm_sgmt4;
HOST_API PArray<float> vm_xcoord;
HOST_API PArray<float> vm_ycoord;
HOST_API PArray<char> vm_linetype;

namespace {

constexpr std::uint32_t kBlockBytes = 4096;
constexpr std::uint32_t kStartBytes = 8192;
constexpr int kBoundsError = 7;
constexpr int kUnknownStore = 8;
constexpr int kNoMemory = 9;

// allocatedBytes is raised by the caller before reallocate, so the size of
// the storage actually held is kept here; capacity is the heap block behind
// it, of which only the first held bytes belong to the store.
struct StoreInfo {
    VMAccess* store;
    const char* name;
    std::uint32_t held;
    std::uint32_t capacity;
};

StoreInfo stores[] = {
    {&vm_sgmt1.store, "vm_sgmt1", 0, 0},   {&vm_sgmt2.store, "vm_sgmt2", 0, 0},
    {&vm_sgmt3.store, "vm_sgmt3", 0, 0},   {&vm_sgmt4.store, "vm_sgmt4", 0, 0},
    {&vm_xcoord.store, "vm_xcoord", 0, 0}, {&vm_ycoord.store, "vm_ycoord", 0, 0},
    {&vm_linetype.store, "vm_linetype", 0, 0},
};

StoreInfo* infoOf(const VMAccess* store) {
    for (StoreInfo& s : stores)
        if (s.store == store) return &s;
    return nullptr;
}

// Under AddressSanitizer the spare capacity beyond the store is poisoned, so
// an access past the storage held is reported as it would be without it.
void markSpare(const StoreInfo& s) {
#if defined(TROVEK_STANDIN_ASAN)
    if (s.store->data != nullptr) ASAN_POISON_MEMORY_REGION(s.store->data + s.held, s.capacity - s.held);
#else
    (void)s;
#endif
}

void unmarkSpare(const StoreInfo& s) {
#if defined(TROVEK_STANDIN_ASAN)
    if (s.store->data != nullptr) ASAN_UNPOISON_MEMORY_REGION(s.store->data, s.capacity);
#else
    (void)s;
#endif
}

// The heap block for a store of size bytes grown from capacity: at least
// double, so that growing by one 4 KB step at a time copies O(n) bytes.
std::uint32_t grownCapacity(std::uint32_t capacity, std::uint32_t size) {
    const std::uint64_t doubled = std::uint64_t{capacity} * 2;
    const std::uint64_t want = doubled > size ? doubled : size;
    return want > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(want);
}

const char* nameOf(const VMAccess* store) {
    const StoreInfo* s = infoOf(store);
    return s != nullptr ? s->name : "";
}

// 0 when [offset, offset + length) lies in the store and buffer can take it.
int checkRange(const VMAccess* store, const void* buffer, std::int32_t offset, std::int32_t length) {
    if (offset < 0 || length < 0) return kBoundsError;
    if (length == 0) return 0;
    if (buffer == nullptr || store->data == nullptr) return kBoundsError;
    if (std::int64_t{offset} + length > std::int64_t{standin::detail::storeLimit(store)}) return kBoundsError;
    return 0;
}

struct LoadTimeSetUp {
    LoadTimeSetUp() { standin::detail::setUpArrays(); }
} loadTimeSetUp;

}  // namespace

namespace standin::detail {

void setUpArrays() {
    for (StoreInfo& s : stores) {
        // The heap blocks are kept from one reset to the next, which callocs
        // and frees would cost every conversion: only the starting store's
        // bytes are zeroed, since growth zeroes whatever it adds, and what
        // lies beyond stays poisoned spare capacity.
        unmarkSpare(s);
        if (s.store->data == nullptr || s.capacity < kStartBytes) {
            std::free(s.store->data);
            s.store->data = static_cast<std::uint8_t*>(std::calloc(kStartBytes, 1));
            s.capacity = s.store->data != nullptr ? kStartBytes : 0;
        } else {
            std::memset(s.store->data, 0, kStartBytes);
        }
        if (s.store->blockBuffer == nullptr)
            s.store->blockBuffer = static_cast<std::uint8_t*>(std::calloc(kBlockBytes, 1));
        else
            std::memset(s.store->blockBuffer, 0, kBlockBytes);
        s.held = s.store->data != nullptr ? kStartBytes : 0;
        s.store->allocatedBytes = kStartBytes;
        s.store->cachedCount = 0;
        s.store->hostWord6 = 0;
        s.store->blockStart = 0;
        s.store->blockBytes = kBlockBytes;
        markSpare(s);
    }
    vm_sgmt1.hostWord1 = vm_sgmt2.hostWord1 = vm_sgmt3.hostWord1 = vm_sgmt4.hostWord1 = 0;
    vm_xcoord.hostWord1 = vm_ycoord.hostWord1 = vm_linetype.hostWord1 = 0;
}

std::uint32_t storeLimit(const VMAccess* store) {
    if (store->data == nullptr) return 0;
    const StoreInfo* s = infoOf(store);
    if (s == nullptr) return store->allocatedBytes;
    return store->allocatedBytes < s->held ? store->allocatedBytes : s->held;
}

}  // namespace standin::detail

namespace {

// A block and the store never overlap in practice: memcpy then, which the
// sanitizers' runtime hands to libc, where its memmove copies byte by byte.
void copyBytes(void* to, const void* from, std::size_t n) {
    const auto* t = static_cast<const unsigned char*>(to);
    const auto* f = static_cast<const unsigned char*>(from);
    if (t + n <= f || f + n <= t)
        std::memcpy(to, from, n);
    else
        std::memmove(to, from, n);
}

}  // namespace

int VMAccess::getBlock(void* buffer, std::int32_t offset, std::int32_t length) {
    if (standin::detail::recordingOn) standin::detail::keep("getBlock", {offset, length}, {}, nameOf(this));
    int code = 0;
    if (standin::detail::injected(standin::Fault::getBlock, &code)) return code;
    if ((code = checkRange(this, buffer, offset, length)) != 0) return code;
    if (length > 0) copyBytes(buffer, data + offset, static_cast<std::size_t>(length));
    return 0;
}

int VMAccess::saveBlock(void* buffer, std::int32_t offset, std::int32_t length) {
    if (standin::detail::recordingOn) standin::detail::keep("saveBlock", {offset, length}, {}, nameOf(this));
    int code = 0;
    if (standin::detail::injected(standin::Fault::saveBlock, &code)) return code;
    if ((code = checkRange(this, buffer, offset, length)) != 0) return code;
    if (length > 0) copyBytes(data + offset, buffer, static_cast<std::size_t>(length));
    return 0;
}

int VMAccess::reallocate(std::uint32_t size) {
    if (standin::detail::recordingOn) standin::detail::keep("reallocate", {size}, {}, nameOf(this));
    int code = 0;
    if (standin::detail::injected(standin::Fault::reallocate, &code)) return code;
    // Only our own arrays: for any other store the size held is unknown.
    StoreInfo* s = infoOf(this);
    if (s == nullptr) return kUnknownStore;
    if (size > s->capacity) {
        const std::uint32_t capacity = grownCapacity(s->capacity, size);
        unmarkSpare(*s);
        void* grown = std::realloc(data, capacity);
        if (grown == nullptr) {
            markSpare(*s);
            return kNoMemory;
        }
        data = static_cast<std::uint8_t*>(grown);
        s->capacity = capacity;
    } else {
        unmarkSpare(*s);
    }
    // Bytes the store did not hold read as zero, also those it dropped when it shrank.
    if (size > s->held) std::memset(data + s->held, 0, size - s->held);
    s->held = size;
    markSpare(*s);
    return 0;
}

void VMAccess::abort(int code) {
    if (standin::detail::recordingOn) standin::detail::keep("abort", {code}, {}, nameOf(this));
}
