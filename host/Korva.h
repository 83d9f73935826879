// The host's general library as trovek uses it: points and vectors, the paged
// store behind every design array, the paged array template, geometry helpers
// and string copy. Declarations only; the host (or our stand-in) defines them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hostapi.h"

template <class T>
class PVector {
public:
    PVector(const T& x, const T& y);
    ~PVector();
    T xval() const;
    T yval() const;

private:
    T x_;
    T y_;
};

// A 2-D point of the host's; polymorphic only through its destructor.
template <class T>
class PCoord {
public:
    PCoord();
    PCoord(const T& x, const T& y);
    PCoord(const PCoord& other);
    PCoord& operator=(const PCoord& other);
    virtual ~PCoord();

    PVector<T> operator-(const PCoord& q) const;  // this minus q
    PCoord operator+(const PVector<T>& v) const;  // this moved by v
    T distance(const PCoord& q) const;            // Euclidean
    void translate(T dx, T dy);
    T& xval();
    T& yval();
    T xval() const;
    T yval() const;

    T x;
    T y;
};

#if !defined(TROVEK_BUILDING_HOST)
extern template class HOST_API PVector<double>;
extern template class HOST_API PCoord<double>;
#endif

// The host's paged store: the seven words that follow the first word of every
// PArray object. Offsets and lengths are byte positions in the store; the
// host's long is 32 bits, so they are int32_t here.
class VMAccess {
public:
    std::uint8_t* data;            // element storage; byte k of the store is data[k]
    std::uint8_t* blockBuffer;     // buffer of the cached block
    std::uint32_t allocatedBytes;  // bytes the store holds; >= blockBytes
    std::int32_t cachedCount;      // elements in the cached block
    std::int32_t hostWord6;        // the host's; never touched here
    std::int32_t blockStart;       // element index where the cached block begins
    std::uint32_t blockBytes;      // block length and growth step; > 0

    // Copies length bytes at offset into buffer; 0, or the store's error code.
    HOST_API int getBlock(void* buffer, std::int32_t offset, std::int32_t length);
    // Copies length bytes from buffer to offset; 0, or the store's error code.
    HOST_API int saveBlock(void* buffer, std::int32_t offset, std::int32_t length);
    // Makes the store hold size bytes, keeping what it held; data may move.
    HOST_API int reallocate(std::uint32_t size);
    // Receives a store error raised inside a block copy or move.
    HOST_API void abort(int code);
};

// The host's paged array of records. Element i lies at data + i * sizeof(T).
template <class T>
class PArray {
public:
    std::int32_t hostWord1;  // the host's; never touched here
    VMAccess store;          // words 2 to 8

    // Element i (a negative i counts as 0), the array grown first to hold it.
    T& operator[](std::int32_t i);
    // Grows until element i fits with more than one block to spare; returns 0.
    int ensureCapacity(std::int32_t i);
    // Re-reads the cached block; the store's code (0 on success).
    int reloadBlock();
    // Copies count elements from src to dest; 0, or -1 on a failed buffer or bad arguments.
    int copy(std::int32_t dest, std::int32_t src, std::int32_t count, int kb);
    // Moves elements [start, end) to dest; 0, or -1 on a failed buffer or bad arguments.
    int moveRange(std::int32_t dest, std::int32_t start, std::int32_t end, int kb);
};

// The host's own float instance (vm_xcoord, vm_ycoord): the two members the
// library uses are calls into the host, never inline copies of ours.
template <>
HOST_API float& PArray<float>::operator[](std::int32_t i);
template <>
HOST_API int PArray<float>::copy(std::int32_t dest, std::int32_t src, std::int32_t count, int kb);

// The words of the array object that are no pointers are 32 bits everywhere;
// on the host's 32-bit target the pointers are too, and the object is the
// host's eight words in the host's order.
static_assert(sizeof(PArray<char>::hostWord1) == 4 && sizeof(VMAccess::allocatedBytes) == 4 &&
                  sizeof(VMAccess::cachedCount) == 4 && sizeof(VMAccess::hostWord6) == 4 &&
                  sizeof(VMAccess::blockStart) == 4 && sizeof(VMAccess::blockBytes) == 4,
              "array object words are 32 bits");
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(PArray<char>) == 8 * 4 && offsetof(PArray<char>, store) == 4, "PArray is eight words");
static_assert(offsetof(VMAccess, data) == 0 && offsetof(VMAccess, blockBuffer) == 4 &&
                  offsetof(VMAccess, allocatedBytes) == 8 && offsetof(VMAccess, cachedCount) == 12 &&
                  offsetof(VMAccess, hostWord6) == 16 && offsetof(VMAccess, blockStart) == 20 &&
                  offsetof(VMAccess, blockBytes) == 24,
              "words 2 to 8 of the array object");
#endif

// Geometry. Angles are radians; a direction theta is (cos theta, sin theta).
// Direction of (dx, dy), within one turn.
HOST_API double atan3(double dy, double dx);
// Signed angle at b from the ray towards a to the ray towards c, in (-pi, pi].
HOST_API double angleRad(const PCoord<double>& a, const PCoord<double>& b, const PCoord<double>& c);
// Circumcentre of a, b, c into *centre: 0, or non-zero when the points are collinear.
HOST_API int computeCentre(PCoord<double>* centre, const PCoord<double>& a, const PCoord<double>& b,
                           const PCoord<double>& c);
// Crossing of lines pq and ab into *crossing: 0, or non-zero when they are parallel.
HOST_API int intersect(PCoord<double>* crossing, const PCoord<double>& p, const PCoord<double>& q,
                       const PCoord<double>& a, const PCoord<double>& b);
// Foot of the perpendicular from p on line ab into result; result untouched when a == b.
HOST_API int projectPointOntoLine(PCoord<double>& result, const PCoord<double>& p, const PCoord<double>& a,
                                  const PCoord<double>& b);
// Non-zero when |value| < tolerance.
HOST_API int IS_ZERO(double value, double tolerance);
HOST_API int min(int a, int b);
HOST_API double min(double a, double b);
HOST_API double max(double a, double b);

class StringUtils {
public:
    // Copies at most limit characters of src into dest, always terminated.
    HOST_API static int copyString(char* dest, const char* src, int limit);
};
