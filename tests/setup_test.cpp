// Before setup, a conversion does nothing at all. Its own executable, since
// setup can never be undone within a process.
#include <gtest/gtest.h>

#include "cnd/cndconvert.h"
#include "host/Tamlet.h"
#include "standin/control.h"

TEST(BeforeSetup, ConversionReturnsMinusOneAndTouchesNothing) {
    standin::setRecording(true);
    setVMSegmentCount(4);
    standin::clearCalls();
    char path[] = "/nonexistent/file.cnd";
    EXPECT_EQ(cndtozixDll(path, nullptr), -1);
    EXPECT_EQ(getVMSegmentCount(), 4);
    EXPECT_TRUE(standin::calls().empty());
}
