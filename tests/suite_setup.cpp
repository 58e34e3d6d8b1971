// The command-line options are globals that the option tests set at will:
// after every test they go back to their defaults, so that no later test
// sees a joystick hat or a resolution that an earlier one asked for, and the
// suite gives the same results run as one process as run test by test.
#include <gtest/gtest.h>

#include "base/run_options.h"

namespace {

class RestoreDefaultOptions : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { SetDefaultOptions(); }
};

const bool suiteSetUp = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new RestoreDefaultOptions);
    return true;
}();

}  // namespace
