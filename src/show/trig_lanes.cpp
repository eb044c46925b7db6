/*
 * Fills the table the two-argument SinCos reads: every fdlibm constant copied into both lanes, and
 * each high-word threshold turned into the double that |x| is compared with.
 */
#include "show/trig_lanes.h"

#include "show/trig_constants.h"

namespace curveshow::trig_lanes {
namespace {

using namespace fdlibm;

// The same value in both lanes.
constexpr Lanes Both(double v) { return Lanes{v, v}; }

}  // namespace

// Thresholds tested with "above" or "up to" take high word + 1, so the lanes' >= or < matches
// RemPio2's and KernelCos's > or <= on the high word.
extern const Constants kConstants = {
    .half = Both(0.5),
    .one = Both(1.0),
    .two_52 = Both(0x1p52),
    .inv_pio2 = Both(kInvPio2),
    .pio2_1 = Both(kPio2_1),
    .pio2_1t = Both(kPio2_1t),
    .pio2_2 = Both(kPio2_2),
    .pio2_2t = Both(kPio2_2t),
    // Doubles whose high words are the thresholds and low words 0.
    .medium_from = Both(FromHighWord(kSmallBelow)),
    .medium_to = Both(FromHighWord(kMediumUpTo + 1)),
    .tiny = Both(FromHighWord(kTinyBelow)),
    .qx_fixed_from = Both(FromHighWord(kQxFixedAbove + 1)),
    .qx_zero_below = Both(FromHighWord(kQxZeroBelow)),
    .qx_fixed = Both(kQxFixed),
    .s = {Both(kS[0]), Both(kS[1]), Both(kS[2]), Both(kS[3]), Both(kS[4]), Both(kS[5])},
    .c = {Both(kC[0]), Both(kC[1]), Both(kC[2]), Both(kC[3]), Both(kC[4]), Both(kC[5])},
};

}  // namespace curveshow::trig_lanes
