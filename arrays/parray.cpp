// Instances of the host's PArray<T> for the element types this library owns:
// the four segment records and the per-point line-type byte. Their store
// errors are noted for the driver, which fails the conversion on any.
#include "parray.h"

#include "parray_impl.h"
#include "storeerrors.h"

namespace parray_detail {

struct NotedStoreErrors {
    static void note(int code) { noteStoreError(code); }
};
template <>
struct StoreErrorSink<zixstc1> : NotedStoreErrors {};
template <>
struct StoreErrorSink<zixstc2> : NotedStoreErrors {};
template <>
struct StoreErrorSink<zixstc3> : NotedStoreErrors {};
template <>
struct StoreErrorSink<zixstc4> : NotedStoreErrors {};
template <>
struct StoreErrorSink<char> : NotedStoreErrors {};

template zixstc1& grownElement(PArray<zixstc1>&, std::uint32_t);
template zixstc2& grownElement(PArray<zixstc2>&, std::uint32_t);
template zixstc3& grownElement(PArray<zixstc3>&, std::uint32_t);
template zixstc4& grownElement(PArray<zixstc4>&, std::uint32_t);
template char& grownElement(PArray<char>&, std::uint32_t);

}  // namespace parray_detail

template class PArray<zixstc1>;
template class PArray<zixstc2>;
template class PArray<zixstc3>;
template class PArray<zixstc4>;
template class PArray<char>;
