// Each window system's row of the table, defined in that system's own
// folder; the table in window_system.cpp lists the rows this build has, as
// platform/build_config.h names them.
#pragma once

#include "platform/window_system.h"

namespace curveshow {

extern const BackendEntry kX11Row;
extern const BackendEntry kWaylandRow;
extern const BackendEntry kWin32Row;
extern const BackendEntry kWebRow;

// For a system that only ever opens a window of its own.
inline bool DrawsIntoNewWindowOnly(DrawTarget::Kind kind) { return kind == DrawTarget::Kind::kNewWindow; }

}  // namespace curveshow
