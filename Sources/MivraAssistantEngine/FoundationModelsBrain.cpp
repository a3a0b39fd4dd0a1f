#include "MivraAssistantEngine/FoundationModelsBrain.h"

#include "MivraAssistantEngine/AssistantPromptBuilder.h"

#include <QCoro/QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

// Writing the texts and finishing the reply (the sanitizer and the gate over every proposal) are
// pure work on the shared pool; the caller's thread only sends the request and takes the result.
// The work is made in statements of their own: g++ 12 destroys a temporary lambda inside a
// co_await expression twice.

namespace {

// What one attempt sends: the input it was written from and its two texts.
struct Attempt {
    AssistantTickInput input;
    QString instructions;
    QString prompt;
};

struct Finished {
    AssistantTickOutput output;
    std::exception_ptr failure;
};

} // namespace

FoundationModelsBrain::FoundationModelsBrain(std::optional<QString> userName,
                                             OnDeviceModelConfig config)
    : m_userName(std::move(userName)),
      m_model(std::make_shared<OnDeviceLanguageModel>(std::move(config)))
{
}

QCoro::Task<bool> FoundationModelsBrain::isAvailable(OnDeviceModelConfig config)
{
    OnDeviceLanguageModel model(std::move(config));
    co_return co_await model.isAvailable();
}

QCoro::Task<AssistantTickOutput> FoundationModelsBrain::tick(AssistantTickInput input)
{
    // Nothing of the brain is touched after a suspension: the name, model and hook are held here.
    const std::optional<QString> userName = m_userName;
    const std::shared_ptr<OnDeviceLanguageModel> model = m_model;
    const std::function<void()> hook = m_workHook;
    std::exception_ptr overflow;
    for (int attempt = 0;; ++attempt) {
        // Reductions always start from the input the tick was given, never from the last one.
        QFuture<std::optional<Attempt>> writing =
            QtConcurrent::run(QThreadPool::globalInstance(), [input, attempt, userName, hook] {
                if (hook)
                    hook();
                std::optional<AssistantTickInput> current =
                    attempt == 0 ? std::optional(input)
                                 : AssistantInputReducer::reduced(input, attempt);
                if (!current)
                    return std::optional<Attempt>();
                QString instructions =
                    AssistantPromptBuilder::instructions(userName, current->themeInstruction);
                QString prompt = AssistantPromptBuilder::prompt(*current);
                return std::optional<Attempt>(
                    Attempt{*std::move(current), std::move(instructions), std::move(prompt)});
            });
        const std::optional<Attempt> sent = co_await writing;
        // An input that cannot be reduced that far: the last overflow stands.
        if (!sent)
            std::rethrow_exception(overflow);
        QString reply;
        try {
            reply = co_await model->respond(sent->instructions, sent->prompt);
        } catch (const LanguageModelError &error) {
            if (error.kind() != LanguageModelError::Kind::exceededContextWindowSize || attempt == 2)
                throw;
            overflow = std::current_exception();
            continue;
        }
        QFuture<Finished> finishing = QtConcurrent::run(
            QThreadPool::globalInstance(), [reply, current = sent->input, userName, hook] {
                if (hook)
                    hook();
                Finished out;
                try {
                    out.output = AssistantPromptBuilder::finalize(
                        AssistantPromptBuilder::decode(reply), current, userName);
                } catch (...) {
                    out.failure = std::current_exception();
                }
                return out;
            });
        Finished finished = co_await finishing;
        if (finished.failure)
            std::rethrow_exception(finished.failure);
        co_return std::move(finished.output);
    }
}
