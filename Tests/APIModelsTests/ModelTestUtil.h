#pragma once

// Small helpers for the record tests: JSON from a single-quoted literal, and checks that a decode
// fails.

#include "API/Models/JsonDecode.h"

#include <QJsonDocument>
#include <QTest>

// Bytes of a single-quoted JSON literal.
inline QByteArray q(QByteArray text)
{
    return text.replace('\'', '"');
}

inline QJsonValue js(const char *text)
{
    QJsonParseError error;
    // Fixtures write JSON with single quotes, which keeps them readable (and moc-friendly).
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text).replace('\'', '"'), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", text);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// The description of the DecodeError `f` throws, or "<no error>".
template <typename F> QString decodeFailure(F f)
{
    try {
        f();
    } catch (const DecodeError &e) {
        return e.description();
    }
    return QStringLiteral("<no error>");
}

#define VERIFY_DECODE_FAILS(expr)                                                                  \
    QVERIFY(decodeFailure([&] { (void)(expr); }) != QStringLiteral("<no error>"))
