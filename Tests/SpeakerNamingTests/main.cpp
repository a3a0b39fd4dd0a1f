#include "SpeakerNamingTests.h"

#include <QGuiApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int status = 0;
    {
        NamingRulesTests rules;
        status |= QTest::qExec(&rules, argc, argv);
    }
    {
        NamingModelsTests models;
        status |= QTest::qExec(&models, argc, argv);
    }
    {
        NamingViewsTests views;
        status |= QTest::qExec(&views, argc, argv);
    }
    return status;
}
