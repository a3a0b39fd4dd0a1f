#pragma once

// How alike two short texts are, for the suggestion feed: the cosine distance (0 to 2) between
// their vectors under the process's English sentence embedding. This system ships no sentence
// embedding, so until one is given every pair is 2, the greatest distance (nothing is taken for
// a near duplicate). The embedding is set once, before the first session, and then only read;
// `distance` may be called from any thread.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace AssistantSimilarity {

// A text's vector; none when the text cannot be embedded.
using Embedding = std::function<std::optional<QList<double>>(const QString &)>;

// Gives the process its English sentence embedding (none: the distance is always 2).
void setEmbedding(Embedding embedding);
bool hasEmbedding();
// The cosine distance of the two texts' vectors; 2 without an embedding or a vector.
double distance(const QString &a, const QString &b);
// The cosine distance of two vectors: 1 − cos; 2 for vectors of different length or no length.
double cosineDistance(const QList<double> &a, const QList<double> &b);

} // namespace AssistantSimilarity
