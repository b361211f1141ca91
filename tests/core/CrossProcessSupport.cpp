// The services tests' child-process support, built into this test program as well so that
// the core's cross-process test can start helper processes the same way.
#include "tests/services/CrossProcessSupport.cpp"  // NOLINT(bugprone-suspicious-include)
