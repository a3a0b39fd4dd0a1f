#pragma once

// The suites of a test program that holds several, one run per process. A suite registers itself
// at the end of its file with MIVRA_TEST_SUITE(Class, Core | Gui | Widgets) in place of
// QTEST_GUILESS_MAIN or QTEST_MAIN, naming the application QTEST_MAIN would have made for it
// (QCoreApplication, QGuiApplication or QApplication); a file whose main does more registers that
// main, renamed, with MIVRA_TEST_PROGRAM(function). The program's main (SuiteMain.cpp) runs the
// one its first argument names, the file's name without folder or extension ("tst_pipeline"),
// with the arguments after it.

#include <QTest>

#include <vector>

namespace TestSupport {

enum class SuiteApplication { Core, Gui, Widgets };

struct RegisteredSuite {
    const char *file = nullptr;
    SuiteApplication application = SuiteApplication::Core;
    // The suite's initMain(), called before the application is made, and the suite made and run
    // under the application; or, for a file with a main of its own, that main.
    void (*initMain)() = nullptr;
    int (*run)(const char *file, int &argc, char **argv) = nullptr;
    int (*main)(int argc, char **argv) = nullptr;
};

inline std::vector<RegisteredSuite> &registeredSuites()
{
    static std::vector<RegisteredSuite> suites;
    return suites;
}

inline bool registerSuite(const RegisteredSuite &suite)
{
    registeredSuites().push_back(suite);
    return true;
}

template <typename Suite> int runRegisteredSuite(const char *file, int &argc, char **argv)
{
    Suite suite;
    QTest::setMainSourcePath(file);
    return QTest::qExec(&suite, argc, argv);
}

} // namespace TestSupport

#define MIVRA_TEST_SUITE(TestObject, Application)                                                  \
    namespace {                                                                                    \
    [[maybe_unused]] const bool mivraRegistered##TestObject =                                      \
        TestSupport::registerSuite({__FILE__, TestSupport::SuiteApplication::Application,          \
                                    &QTest::Internal::callInitMain<TestObject>,                    \
                                    &TestSupport::runRegisteredSuite<TestObject>, nullptr});       \
    }

#define MIVRA_TEST_PROGRAM(function)                                                               \
    namespace {                                                                                    \
    [[maybe_unused]] const bool mivraRegistered##function = TestSupport::registerSuite(            \
        {__FILE__, TestSupport::SuiteApplication::Core, nullptr, nullptr, &function});             \
    }
