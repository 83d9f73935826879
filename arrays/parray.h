// The paged segment record arrays: PArray<T> members for the segment records
// and the line-type bytes, instantiated in parray.cpp. The template itself is
// the host's (host/Korva.h); parray_impl.h holds the member definitions.
#pragma once

#include "../host/Korva.h"
#include "../host/records.h"

extern template class PArray<zixstc1>;
extern template class PArray<zixstc2>;
extern template class PArray<zixstc3>;
extern template class PArray<zixstc4>;
extern template class PArray<char>;
