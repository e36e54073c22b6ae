#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

// A test whose database server or tool is not there skips. Where the test script has
// started the servers (it sets DRC_REQUIRE_TEST_SERVERS), a missing one is a failure
// instead, so that a green run has reached every store.
#define DRC_SKIP_WITHOUT_SERVER(reason)                                  \
    do {                                                                 \
        if (qEnvironmentVariableIsSet("DRC_REQUIRE_TEST_SERVERS"))       \
            FAIL() << "required but missing: " << qPrintable(reason);    \
        GTEST_SKIP() << qPrintable(reason);                              \
    } while (false)
