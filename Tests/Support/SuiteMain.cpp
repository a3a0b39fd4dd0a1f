// The main of a program with several registered suites (SuiteRegistry.h): runs the one its
// first argument names, in a process of its own, as QTEST_MAIN would for that suite alone.

#include "SuiteRegistry.h"

#include <QCoreApplication>
#include <QFileInfo>
#ifdef QT_GUI_LIB
#include <QGuiApplication>
#endif
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif

#include <cstdio>
#include <type_traits>
#include <vector>

namespace {

QByteArray selectorOf(const char *file)
{
    return QFileInfo(QString::fromLocal8Bit(file)).completeBaseName().toLocal8Bit();
}

int listSuites(const char *program, const char *problem)
{
    std::fprintf(stderr, "%s\nusage: %s <suite> [arguments]; its suites:\n", problem, program);
    for (const TestSupport::RegisteredSuite &suite : TestSupport::registeredSuites())
        std::fprintf(stderr, "  %s\n", selectorOf(suite.file).constData());
    return 2;
}

template <typename Application>
int runUnder(const TestSupport::RegisteredSuite &suite, int &argc, char **argv)
{
    Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
#if defined(QT_WIDGETS_LIB) && defined(QT_KEYPAD_NAVIGATION)
    if constexpr (std::is_same_v<Application, QApplication>)
        QApplication::setNavigationMode(Qt::NavigationModeNone);
#endif
    return suite.run(suite.file, argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argv[1][0] == '-')
        return listSuites(argv[0], "no suite named");
    const TestSupport::RegisteredSuite *chosen = nullptr;
    for (const TestSupport::RegisteredSuite &suite : TestSupport::registeredSuites()) {
        if (selectorOf(suite.file) != argv[1])
            continue;
        if (chosen)
            return listSuites(argv[0], "more than one suite registered in that file");
        chosen = &suite;
    }
    if (!chosen)
        return listSuites(argv[0], "no such suite");

    // The suite sees the arguments as its own program would have: without the suite's name.
    std::vector<char *> arguments(argv, argv + argc + 1);
    arguments.erase(arguments.begin() + 1);
    int count = argc - 1;
    char **rest = arguments.data();

    if (chosen->main)
        return chosen->main(count, rest);
    chosen->initMain();
    switch (chosen->application) {
    case TestSupport::SuiteApplication::Core:
        return runUnder<QCoreApplication>(*chosen, count, rest);
    case TestSupport::SuiteApplication::Gui:
#ifdef QT_GUI_LIB
        return runUnder<QGuiApplication>(*chosen, count, rest);
#else
        break;
#endif
    case TestSupport::SuiteApplication::Widgets:
#ifdef QT_WIDGETS_LIB
        return runUnder<QApplication>(*chosen, count, rest);
#else
        break;
#endif
    }
    return listSuites(argv[0], "the suite needs an application this program does not link");
}
