// Normalisation of a converted design into the host's 636 x 389 working area,
// the host's segment review, and the design header handed to savzix.
#pragma once

#include "../host/Korvex.h"

// Moves points 0..pointCount-1 to the origin, scales them into 636 x 389, has
// the host review every segment and fills header. 0; -1 with nothing changed when header is null.
int makeZixHeader(ZixHeader* header, int pointCount, unsigned short option);

// startPoint = endPoint = centre of the header's extent. Returns 0; header must not be null.
int centreHeader(ZixHeader* header);
