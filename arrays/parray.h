// The paged segment record arrays: PArray<T> members for the segment records
// and the line-type bytes. Element access is inline (parray_access.h); the
// other members are in parray_impl.h, instantiated once in parray.cpp. The
// template itself is the host's (host/Korva.h).
#pragma once

#include "../host/Korva.h"
#include "../host/records.h"
#include "parray_access.h"

extern template class PArray<zixstc1>;
extern template class PArray<zixstc2>;
extern template class PArray<zixstc3>;
extern template class PArray<zixstc4>;
extern template class PArray<char>;
