#include "UI/AskViews/MentionDocument.h"

#include "UI/AskViews/AskViewTypes.h"
#include "UI/Kit/Logic/LineSpacing.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar kObject = QChar::ObjectReplacementCharacter;

// Visits every character of the document with the chip it stands for (none for text); block
// ends come as "\n".
template <typename Visit> void walk(QTextDocument *document, Visit visit)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin())
            visit(QChar(u'\n'), std::optional<MentionChips::Chip>());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const std::optional<MentionChips::Chip> chip =
                MentionChips::chipOf(fragment.charFormat());
            for (const QChar c : fragment.text())
                visit(c, c == kObject ? chip : std::nullopt);
        }
    }
}

QChar plain(QChar c)
{
    if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
        return u'\n';
    if (c == QChar::Nbsp)
        return u' ';
    return c;
}

} // namespace

MentionDocument::MentionDocument(QObject *parent) : QObject(parent), m_own(new QTextDocument(this))
{
    follow(m_own);
}

MentionDocument::~MentionDocument() = default;

QTextDocument *MentionDocument::document() const
{
    return m_field ? m_field.data() : m_own;
}

void MentionDocument::attach(QQuickTextDocument *document, qreal lineSpacing)
{
    QTextDocument *field = document ? document->textDocument() : nullptr;
    if (!field || field == m_field)
        return;
    if (m_field)
        disconnect(m_field, nullptr, this, nullptr);
    m_field = field;
    if (!m_own->isEmpty()) {
        QTextCursor(field).insertFragment(QTextDocumentFragment(m_own));
        m_own->clear();
    }
    Kit::LineSpacing::apply(field, lineSpacing);
    follow(field);
    Q_EMIT changed();
}

void MentionDocument::follow(QTextDocument *document)
{
    MentionChips::install(document);
    connect(document, &QTextDocument::contentsChanged, this, &MentionDocument::changed);
}

QString MentionDocument::value(int from, int to) const
{
    QString out;
    int position = 0;
    walk(document(), [&](QChar c, const std::optional<MentionChips::Chip> &chip) {
        const bool inside = position >= from && (to < 0 || position < to);
        ++position;
        if (!inside)
            return;
        if (chip)
            out += AskViews::mentionToken(chip->mention);
        else if (c != kObject)
            out += plain(c);
    });
    return out;
}

QList<MentionChips::Chip> MentionDocument::chips() const
{
    QList<MentionChips::Chip> out;
    walk(document(), [&out](QChar, const std::optional<MentionChips::Chip> &chip) {
        if (chip)
            out << *chip;
    });
    return out;
}

QList<AssistantAskMention> MentionDocument::mentions() const
{
    QList<AssistantAskMention> out;
    QStringList keys;
    for (const MentionChips::Chip &chip : chips()) {
        const QString key = AskViews::mentionKey(chip.mention);
        if (keys.contains(key))
            continue;
        keys << key;
        out << chip.mention;
    }
    return out;
}

QString MentionDocument::flatText() const
{
    QString out;
    walk(document(), [&out](QChar c, const std::optional<MentionChips::Chip> &) {
        out += c == kObject ? QChar(u' ') : plain(c);
    });
    return out;
}

int MentionDocument::length() const
{
    return document()->characterCount() - 1;
}

int MentionDocument::replace(int from, int to, const QList<Piece> &pieces)
{
    QTextCursor cursor(document());
    const int end = length();
    from = std::clamp(from, 0, end);
    to = std::clamp(to, from, end);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    for (const Piece &piece : pieces) {
        if (piece.chip)
            cursor.insertText(QString(kObject), MentionChips::format(*piece.chip));
        else if (!piece.text.isEmpty())
            cursor.insertText(QString(piece.text).remove(kObject), QTextCharFormat());
    }
    cursor.endEditBlock();
    return cursor.position();
}

MentionChips::Chip MentionDocument::newChip(const AssistantAskMention &mention, bool pending)
{
    return MentionChips::Chip{mention, pending, ++m_lastId};
}

bool MentionDocument::resolve(int id, const AssistantAskMention &mention)
{
    int at = -1;
    int position = 0;
    walk(document(), [&](QChar, const std::optional<MentionChips::Chip> &chip) {
        if (at < 0 && chip && chip->id == id)
            at = position;
        ++position;
    });
    if (at < 0)
        return false; // deleted meanwhile
    QTextCursor cursor(document());
    cursor.setPosition(at);
    cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
    cursor.setCharFormat(MentionChips::format(MentionChips::Chip{mention, false, id}));
    return true;
}
