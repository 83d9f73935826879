// The paged segment record arrays: PArray<T> members for the segment records
// and the line-type bytes. Element access is inline (parray_access.h); the
// other members are defined in parray_impl.h and instantiated once, in
// parray.cpp, so callers see only their declarations. (No extern template
// here: it would keep the element access from being inlined.) The template
// itself is the host's (host/Korva.h).
#pragma once

#include "../host/Korva.h"
#include "../host/records.h"
#include "parray_access.h"
