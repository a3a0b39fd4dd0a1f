// The transcript engine's tests: the rules, and the models against the local service.

#include "tst_transcriptdocument.h"
#include "tst_transcriptrules.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TranscriptRulesTests rules;
        status |= QTest::qExec(&rules, argc, argv);
    }
    {
        TranscriptDocumentTests document;
        status |= QTest::qExec(&document, argc, argv);
    }
    return status;
}
