// A count of the work Qt's GUI library hands to a thread pool: its raster
// engine gives a fill that spans many scan lines to the pool in pieces and
// waits for them, and on a loaded machine each piece waits for a processor.
#pragma once

namespace bench {

// Hand-offs since the program started.
long handOffs();

} // namespace bench
