#pragma once

// Enumerations that cross storage, the wire or a prompt carry text raw values. Each such enum
// provides `rawValue(E)` and a specialisation of `allCases<E>()`; building one from text is exact
// and case-sensitive, and unknown text gives none.

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

template <typename E> const QList<E> &allCases();

template <typename E> std::optional<E> fromRawValue(QStringView raw)
{
    for (E value : allCases<E>()) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}
