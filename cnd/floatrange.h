// Computed coordinates the host's float point arrays can hold. Placed copies
// scale and move points that earlier copies may have made huge, and the arc
// fit works on such points; a value past the float range would be stored as
// infinity, and the normalisation would turn the whole design into NaN.
#pragma once

#include <cfloat>
#include <cmath>

// True when v is finite and no larger in magnitude than FLT_MAX.
inline bool fitsFloat(double v) { return std::fabs(v) <= FLT_MAX; }

// A computed point did not fit and was not stored: the design is beyond what
// the host can hold. Reports error 2005 the first time in a conversion; the
// record step then ends the conversion with -1.
void noteBeyondFloatRange();
// True once noteBeyondFloatRange was called since the last clear.
bool beyondFloatRange();
// Forgets it; called as each conversion's state is reset.
void clearBeyondFloatRange();
