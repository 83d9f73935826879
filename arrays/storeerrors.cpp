// The record of store errors for the conversion under way: only the first
// code is kept, since one is enough to fail the conversion.
#include "storeerrors.h"

namespace {
int firstError = 0;
}

void clearStoreErrors() { firstError = 0; }

void noteStoreError(int code) {
    if (firstError == 0) firstError = code != 0 ? code : kStoreShort;
}

int firstStoreError() { return firstError; }
