#include "PlaybackTests.h"

#include <QGuiApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int status = 0;
    {
        PlaybackRulesTests rules;
        status |= QTest::qExec(&rules, argc, argv);
    }
    {
        PlaybackModelTests model;
        status |= QTest::qExec(&model, argc, argv);
    }
    {
        InlineVideoTests video;
        status |= QTest::qExec(&video, argc, argv);
    }
    {
        PlaybackViewTests views;
        status |= QTest::qExec(&views, argc, argv);
    }
    return status;
}
