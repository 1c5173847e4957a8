// What the platform libraries may say beyond their operations
// (platform/backend.h): each function is looked up weakly, so the tool runs
// the same on libraries without them (the maker's, the simulator's).
#pragma once

namespace qv::backend {

// Why the last platform operation failed, or null.
const char *reason();

// The name the backend gives itself ("linux"), or null.
const char *name();

// --version: "quorvel VERSION", and on a backend that names itself
// " (NAME backend, CONFIG)".
int version();

// --backend: the backend view, printed plain, as JSON or as metrics. The
// backend's status (non-zero when its configuration has a problem; 1 when
// the libraries have no view).
int view();

}  // namespace qv::backend
