#include "StatusTests.h"

#include <QGuiApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int status = 0;
    {
        StatusRulesTests rules;
        status |= QTest::qExec(&rules, argc, argv);
    }
    {
        StatusModelTests models;
        status |= QTest::qExec(&models, argc, argv);
    }
    {
        StatusViewTests views;
        status |= QTest::qExec(&views, argc, argv);
    }
    return status;
}
