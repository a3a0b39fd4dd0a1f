#pragma once

// The main of a test program with more than one suite: runs each in the order given, each made
// and destroyed on its own, and fails when any of them fails.

#include <QTest>

namespace TestSupport {

template <typename Suite> int runSuite(int argc, char **argv)
{
    Suite suite;
    return QTest::qExec(&suite, argc, argv);
}

template <typename... Suites> int runSuites(int argc, char **argv)
{
    int status = 0;
    ((status |= runSuite<Suites>(argc, argv)), ...);
    return status;
}

} // namespace TestSupport
