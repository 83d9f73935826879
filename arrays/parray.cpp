// Instances of the host's PArray<T> for the element types this library owns:
// the four segment records and the per-point line-type byte.
#include "parray.h"

#include "parray_impl.h"

template class PArray<zixstc1>;
template class PArray<zixstc2>;
template class PArray<zixstc3>;
template class PArray<zixstc4>;
template class PArray<char>;
