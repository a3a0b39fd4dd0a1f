// Summary answers: decoded on a pool thread, a section and a bullet at a time, with the heap the
// read used handed back to the system.

#include "APIClient.h"

#include "API/Models/JsonSpans.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace {

struct DecodedSummary {
    std::optional<LiveSummaryContent> summary;
    std::exception_ptr failure;
};

// Runs on a pool thread: a summary of tens of megabytes never holds up the window, and only its
// kept lines are ever built (see LiveSummaryContent::fromText). Anything the piecewise read
// cannot take is read as a whole, which reports it as every other answer does.
DecodedSummary decodeSummaryAnswer(APIClient::Answer answer, std::optional<QString> envelopePath)
{
    DecodedSummary out;
    try {
        if (answer.isHttp && answer.status >= 200 && answer.status <= 299) {
            const std::optional<QByteArrayView> record =
                envelopePath ? Json::envelopedRecord(answer.body)
                             : std::optional<QByteArrayView>(answer.body);
            if (record)
                out.summary = LiveSummaryContent::fromText(*record);
        }
        if (!out.summary)
            out.summary = envelopePath
                              ? APIClient::decodeEnvelope<LiveSummaryContent>(answer, *envelopePath)
                              : APIClient::decodePlain<LiveSummaryContent>(answer);
    } catch (...) {
        out.failure = std::current_exception();
    }
    answer = {};
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return out;
}

} // namespace

QCoro::Task<LiveSummaryContent> APIClient::decodeSummary(Answer answer,
                                                         std::optional<QString> envelopePath)
{
    // A pool of its own: a summary never waits behind the shared pool's work, nor holds it up.
    static QThreadPool *const summaries = [] {
        auto *pool = new QThreadPool(qApp);
        pool->setMaxThreadCount(1);
        return pool;
    }();
    DecodedSummary decoded = co_await QtConcurrent::run(summaries, decodeSummaryAnswer,
                                                        std::move(answer), std::move(envelopePath));
    if (decoded.failure)
        std::rethrow_exception(decoded.failure);
    co_return std::move(*decoded.summary);
}
