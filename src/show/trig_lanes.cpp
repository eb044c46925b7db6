#include "show/trig_lanes.h"

namespace curveshow::trig_lanes {
namespace {

constexpr Lanes Both(double v) { return Lanes{v, v}; }

}  // namespace

extern const Constants kConstants = {
    .half = Both(0.5),
    .one = Both(1.0),
    .two_52 = Both(0x1p52),
    .inv_pio2 = Both(6.36619772367581382433e-01),  // 0x3FE45F30, 0x6DC9C883
    .pio2_1 = Both(1.57079632673412561417e+00),    // 0x3FF921FB, 0x54400000
    .pio2_1t = Both(6.07710050650619224932e-11),   // 0x3DD0B461, 0x1A626331
    .pio2_2 = Both(6.07710050630396597660e-11),    // 0x3DD0B461, 0x1A600000
    .pio2_2t = Both(2.02226624879595063154e-21),   // 0x3BA3198A, 0x2E037073
    // Doubles whose high words are the thresholds and low words 0.
    .medium_from = Both(0x1.2d97cp+1),    // 0x4002d97c
    .medium_to = Both(0x1.921fcp+20),     // 0x413921fc
    .tiny = Both(0x1p-27),                // 0x3e400000
    .qx_fixed_from = Both(0x1.90001p-1),  // 0x3fe90001
    .qx_zero_below = Both(0x1.33333p-2),  // 0x3FD33333
    .qx_fixed = Both(0.28125),
    .s = {Both(-1.66666666666666324348e-01), Both(8.33333333332248946124e-03), Both(-1.98412698298579493134e-04),
          Both(2.75573137070700676789e-06), Both(-2.50507602534068634195e-08), Both(1.58969099521155010221e-10)},
    .c = {Both(4.16666666666666019037e-02), Both(-1.38888888888741095749e-03), Both(2.48015872894767294178e-05),
          Both(-2.75573143513906633035e-07), Both(2.08757232129817482790e-09), Both(-1.13596475577881948265e-11)},
};

}  // namespace curveshow::trig_lanes
