#include "SearchTests.h"

#include <QGuiApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int status = 0;
    {
        SearchRulesTests rules;
        status |= QTest::qExec(&rules, argc, argv);
    }
    {
        SearchModelTests model;
        status |= QTest::qExec(&model, argc, argv);
    }
    {
        SearchViewTests views;
        status |= QTest::qExec(&views, argc, argv);
    }
    return status;
}
