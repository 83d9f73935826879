// The check after reading that flags over-long run segments.
#pragma once

// Sets bit 0x02 of flags on every run segment (type 9, 2 or more points),
// segments 0..lastSegment, longer in points or stitched length than the
// settings' runLimit allows. Nothing is flagged when runLimit <= 0.
void flagOverlongRuns(int lastSegment);
