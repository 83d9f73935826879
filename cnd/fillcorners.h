// The first four points of a four-corner fill are its corners: they give the
// fill angle (direction of the rows, whole degrees), are straightened onto
// two parallel row lines and leave the point arrays again. Raw CND units.
#pragma once

#include "cndstate.h"

// A direction in degrees as atan3 gives it (either one-turn range), snapped
// to 0 or 180 within half a degree and brought into [0, 360).
double snapDirection(double degrees);

// 1 when directions a and b (degrees) differ by more than 90 degrees, else 0;
// 0 for a non-finite difference.
int anglesOpposed(double a, double b);

// Takes the newest point as corner 0 or 1 (the point stays stored); after
// corner 1 sets refAngle. Nothing on a null state or with cornersTaken not 0 or 1.
void captureFillStart(CndReadState* state);

// Takes the newest point as corner 2 or 3; after corner 3 writes the open
// segment's fillAngle, straightens the corners and withdraws the four corner
// points (pointCount - 4). Nothing on a null state or with cornersTaken not 2 or 3.
void captureFillCorners(CndReadState* state);
