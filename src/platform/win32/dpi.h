// Drawing sizes and dialogs in physical pixels on scaled displays.
#pragma once

namespace curveshow {

// Makes the process DPI-aware, per monitor where the system can; before any
// window is made. Calling it again does no harm.
void BecomeDpiAware();

}  // namespace curveshow
