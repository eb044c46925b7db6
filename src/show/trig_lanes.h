// The lanes the two-argument sine and cosine work in, and their constants,
// each in both lanes. The constants live in a file of their own: GCC 12,
// seeing one value twice in a constant, loads it as one double and copies it
// across, an instruction more at every use; a table in another file it loads
// whole, or takes as the operand.
#pragma once

#include <cstdint>

namespace curveshow::trig_lanes {

using Lanes = double __attribute__((vector_size(16)));
using LaneBits = std::uint64_t __attribute__((vector_size(16)));
using LaneMask = std::int64_t __attribute__((vector_size(16)));
using LaneInt32 = std::int32_t __attribute__((vector_size(8)));

struct Constants {
  Lanes half, one, two_52;
  Lanes inv_pio2, pio2_1, pio2_1t, pio2_2, pio2_2t;  // as in RemPio2
  Lanes medium_from, medium_to;                      // high words 0x4002d97c and 0x413921fc
  Lanes tiny;                                        // 2^-27
  Lanes qx_fixed_from, qx_zero_below, qx_fixed;      // high words 0x3fe90001, 0x3FD33333; 0.28125
  Lanes s[6];                                        // KernelSin's S1 to S6
  Lanes c[6];                                        // KernelCos's C1 to C6
};

extern const Constants kConstants;

}  // namespace curveshow::trig_lanes
