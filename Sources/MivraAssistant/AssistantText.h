#pragma once

// Length limits, the comparison key and reasoning-block removal shared by every assistant rule.

#include <QString>

namespace AssistantText {

// The first `maxChars` characters, no ellipsis.
QString capped(const QString &text, int maxChars);
// Display truncation to `limit` characters, the last one an ellipsis when cut (limit > 1).
QString truncated(const QString &text, int limit);
// Lowercase letters, marks, digits and single blanks: the comparison key of texts.
QString normalized(const QString &text);
// Removes <think>…</think> blocks (an unclosed block runs to the end), then trims.
QString strippingThinkTags(const QString &text);

} // namespace AssistantText
