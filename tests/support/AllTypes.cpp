// Linked into the test programs of the game and the programs in place of TestTypes.cpp:
// every test there sees every component type by name, as the programs do.
#include "apps/oreisles/common/Commands.h"
#include "support/Recorder.h"

namespace {
const bool g_registered = (testing_support::registerTestTypes(), ore::registerAllTypes(), true);
}  // namespace
