// Store errors met in one conversion: a growth the host's store refused, an
// element an array could not hold, a store code handed to VMAccess::abort, or
// a host point array found short. Any of them may have lost part of the
// design, so the driver fails a conversion that met one.
#pragma once

// The code noted for a failure that the library found itself, not the store.
constexpr int kStoreShort = -1;

// Forgets every store error noted so far; the driver calls it as a conversion starts.
void clearStoreErrors();
// Notes a store error: the store's nonzero code, or kStoreShort (0 counts as kStoreShort).
void noteStoreError(int code);
// The first store error noted since the last clear; 0 when there was none.
int firstStoreError();
