/*
 * Keeps one process-wide embedding function behind a mutex and compares two texts by the angle
 * between their vectors. A caller copies the shared pointer under the lock and runs the function
 * after releasing it, so a slow embedding blocks nobody and a replaced one lives until its last
 * call ends. Pairs that cannot be measured get 2.0.
 */
#include "Live/AssistantSimilarity.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace AssistantSimilarity {

namespace {

std::mutex &lock()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<const Embedding> &current()
{
    static std::shared_ptr<const Embedding> embedding;
    return embedding;
}

std::shared_ptr<const Embedding> embedding()
{
    std::lock_guard guard(lock());
    return current();
}

} // namespace

void setEmbedding(Embedding e)
{
    std::lock_guard guard(lock());
    current() = e ? std::make_shared<const Embedding>(std::move(e)) : nullptr;
}

bool hasEmbedding()
{
    return embedding() != nullptr;
}

double cosineDistance(const QList<double> &a, const QList<double> &b)
{
    if (a.isEmpty() || a.size() != b.size())
        return 2.0;
    double dot = 0;
    double aa = 0;
    double bb = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    // A zero vector has no direction and would divide by zero; an overflowed or NaN sum would
    // spoil the result.
    if (aa <= 0 || bb <= 0 || !std::isfinite(dot) || !std::isfinite(aa) || !std::isfinite(bb))
        return 2.0;
    // Rounding can push the quotient just past 1, which would make the distance negative. For (1,
    // 0) and (1, 1) the cosine is about 0.707 and the distance 0.293.
    const double cosine = std::clamp(dot / (std::sqrt(aa) * std::sqrt(bb)), -1.0, 1.0);
    return 1.0 - cosine;
}

double distance(const QString &a, const QString &b)
{
    const std::shared_ptr<const Embedding> e = embedding();
    if (!e)
        return 2.0;
    const std::optional<QList<double>> va = (*e)(a);
    const std::optional<QList<double>> vb = (*e)(b);
    if (!va || !vb)
        return 2.0;
    return cosineDistance(*va, *vb);
}

} // namespace AssistantSimilarity
