#pragma once

// Several QtTest classes in one executable: each file registers its class, main runs them all.

#include <QList>
#include <QObject>

#include <functional>
#include <utility>

namespace TestRegistry {
using Factory = std::function<QObject *()>;
inline QList<std::pair<const char *, Factory>> &tests()
{
    static QList<std::pair<const char *, Factory>> list;
    return list;
}
inline int add(const char *name, Factory factory)
{
    tests().append({name, std::move(factory)});
    return 0;
}
} // namespace TestRegistry

#define MIVRA_REGISTER_TEST(Class)                                                                 \
    static const int registered##Class = TestRegistry::add(#Class, [] { return new Class; });
