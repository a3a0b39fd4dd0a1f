// The transcript engine's tests: the rules, and the models against the local service.

#include "RunSuites.h"
#include "tst_transcriptdocument.h"
#include "tst_transcriptrules.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return TestSupport::runSuites<TranscriptRulesTests, TranscriptDocumentTests>(argc, argv);
}
