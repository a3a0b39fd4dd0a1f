// Summary answers: decoded a section and a bullet at a time, a large one off the window's thread.

#include "APIClient.h"

#include "API/Models/JsonSpans.h"

namespace {

// Only the summary's kept lines are ever built (see LiveSummaryContent::fromText). Anything the
// piecewise read cannot take is read as a whole, which reports it as every other answer does.
LiveSummaryContent summaryOf(const APIClient::Answer &answer,
                             const std::optional<QString> &envelopePath)
{
    if (answer.isHttp && answer.status >= 200 && answer.status <= 299) {
        const std::optional<QByteArrayView> record =
            envelopePath ? Json::envelopedRecord(answer.body)
                         : std::optional<QByteArrayView>(answer.body);
        if (record)
            if (std::optional<LiveSummaryContent> summary = LiveSummaryContent::fromText(*record))
                return *std::move(summary);
    }
    return envelopePath ? APIClient::decodeEnvelope<LiveSummaryContent>(answer, *envelopePath)
                        : APIClient::decodePlain<LiveSummaryContent>(answer);
}

} // namespace

QCoro::Task<LiveSummaryContent> APIClient::decodeSummary(Answer answer,
                                                         std::optional<QString> envelopePath)
{
    std::function<LiveSummaryContent(const Answer &)> decode =
        [envelopePath = std::move(envelopePath)](const Answer &answer) {
            return summaryOf(answer, envelopePath);
        };
    co_return co_await decodeAnswer(std::move(answer), std::move(decode));
}
