// Settings that hold for the whole suite, so that it gives the same results
// run as one process as run test by test:
// - the command-line options are globals that the option tests set at will:
//   after every test they go back to their defaults, so that no later test
//   sees a joystick hat or a resolution that an earlier one asked for;
// - death tests start a fresh run of the test program instead of forking:
//   once the view's worker threads or the audio thread exist, a forked child
//   could inherit a lock one of them held (the leak checker of a sanitizer
//   build then waits for it for ever).
#include <gtest/gtest.h>

#include "base/run_options.h"

namespace {

class RestoreDefaultOptions : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { SetDefaultOptions(); }
};

const bool suiteSetUp = [] {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::UnitTest::GetInstance()->listeners().Append(new RestoreDefaultOptions);
    return true;
}();

}  // namespace
