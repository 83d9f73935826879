// Whether the conversion under way met a computed point beyond the float
// range; the report is made once, however many points did not fit.
#include "floatrange.h"

#include "../host/Tamlet.h"
#include "recordrules.h"

namespace {
bool beyond = false;
}

void noteBeyondFloatRange() {
    if (beyond) return;
    beyond = true;
    error(2005, 50, 5, kTotalPointLimit, 0, nullptr);
}

bool beyondFloatRange() { return beyond; }

void clearBeyondFloatRange() { beyond = false; }
