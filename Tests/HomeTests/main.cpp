/*
 * Runs three Qt Test classes in turn under one QGuiApplication and ORs their results, so one
 * failing class makes the exit status nonzero.
 */
#include "HomeTests.h"

#include <QGuiApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int status = 0;
    {
        HomeRulesTests rules;
        status |= QTest::qExec(&rules, argc, argv);
    }
    {
        HomeModelTests models;
        status |= QTest::qExec(&models, argc, argv);
    }
    {
        HomeViewTests views;
        status |= QTest::qExec(&views, argc, argv);
    }
    return status;
}
