// Linked into every engine module's test program: the content loaders and the engine's own
// component types, and the test components, are known by name before any test runs (the
// files under tests/fixtures name them).
#include "engine/content/ContentTypes.h"
#include "support/Recorder.h"

namespace {
const bool g_registered = (testing_support::registerTestTypes(), engine::registerContentTypes(), true);
}  // namespace
