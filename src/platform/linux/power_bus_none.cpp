// A build with no system bus client: the kernel's supplies alone tell.
#include "platform/linux/power_bus.h"

namespace curveshow {

std::unique_ptr<PowerWatch> WatchPowerBus() { return nullptr; }

}  // namespace curveshow
