#include "Features/Ask/AskComposerController.h"

#include "Features/Ask/AskDockModel.h"
#include "MivraAskText/AskAnswerText.h"
#include "MivraAskText/AskLabels.h"
#include "UI/AskViews/AskViewTypes.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression &meetingCommand()
{
    static const QRegularExpression re(u"^/m(?:eeting)?\\b"_s,
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression &meetingLink()
{
    static const QRegularExpression re(
        u"(?:https?://[^\\s/]+)?/dashboard/meeting/([A-Za-z0-9_-]{6,80})"_s);
    return re;
}

bool isEmail(const QString &piece)
{
    static const QRegularExpression re(u"^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"_s);
    return re.match(piece).hasMatch();
}

QString trimPunctuation(const QString &piece)
{
    static const QString marks = u"<>(),.;:"_s;
    qsizetype begin = 0;
    qsizetype end = piece.size();
    while (begin < end && marks.contains(piece[begin]))
        ++begin;
    while (end > begin && marks.contains(piece[end - 1]))
        --end;
    return piece.mid(begin, end - begin);
}

// A chip still being looked up reads "Loading…" (a person's, the address); invisible joiners
// after it tell one pending chip from another until each takes its answer.
const QString kLoading = u"Loading\u2026"_s;
constexpr QChar kMark = QChar(0x2060);

QString pendingMark(int serial)
{
    return QString(serial, kMark);
}

QString withoutMarks(QString text)
{
    return text.remove(kMark);
}

} // namespace

AskComposerController::AskComposerController(QObject *parent) : QObject(parent) {}

void AskComposerController::setDock(AskDockModel *dock)
{
    if (dock == m_dock)
        return;
    if (m_dock)
        disconnect(m_dock, nullptr, this, nullptr);
    m_dock = dock;
    if (dock) {
        connect(dock, &AskDockModel::meetingsChanged, this, &AskComposerController::mentionChanged);
        connect(dock, &AskDockModel::peopleChanged, this, &AskComposerController::mentionChanged);
        connect(dock, &AskDockModel::mentionsChanged, this, &AskComposerController::mentionChanged);
        connect(dock, &AskDockModel::turnsChanged, this, &AskComposerController::textChanged);
    }
    Q_EMIT dockChanged();
}

bool AskComposerController::canSend() const
{
    return !m_text.trimmed().isEmpty() && m_dock && !m_dock->pending();
}

QStringList AskComposerController::tokens() const
{
    QStringList out;
    for (const AssistantAskMention &m : mentions())
        out << AskViews::mentionToken(m);
    return out;
}

bool AskComposerController::isPending(const AssistantAskMention &mention)
{
    return AskViews::mentionTitle(mention).endsWith(kMark);
}

QStringList AskComposerController::pendingTokens() const
{
    QStringList out;
    for (const AssistantAskMention &m : mentions())
        if (isPending(m))
            out << AskViews::mentionToken(m);
    return out;
}

QList<AssistantAskMention> AskComposerController::mentions() const
{
    // In text order: each mention at its token's first place; a broken token drops it.
    QList<QPair<qsizetype, AssistantAskMention>> found;
    QStringList keys;
    for (const AssistantAskMention &m : m_mentions) {
        const QString key = AskViews::mentionKey(m);
        const qsizetype at = m_text.indexOf(AskViews::mentionToken(m));
        if (at < 0 || keys.contains(key))
            continue;
        keys << key;
        found.push_back({at, m});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<AssistantAskMention> out;
    for (const auto &f : found)
        out << f.second;
    return out;
}

std::optional<QString> AskComposerController::queryBefore(const QString &text, int cursor)
{
    static const QRegularExpression re(u"(?:^|\\s)@((?:[^\\s@][^@\\n]{0,59})?)$"_s,
                                       QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = re.match(text.left(cursor));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

void AskComposerController::edited(const QString &text, int cursor, int selectionLength,
                                   int selectionStart)
{
    const bool changed = text != m_text;
    m_text = text;
    m_cursor = std::clamp(cursor, 0, int(text.size()));
    m_selectionLength = std::clamp(selectionLength, 0, int(text.size()));
    m_selectionStart = m_selectionLength > 0 && selectionStart >= 0
                           ? std::clamp(selectionStart, 0, int(text.size()) - m_selectionLength)
                           : m_cursor;
    // A mention token counts as a chip, not as typed text: its "@" opens no query.
    QString masked = text;
    for (const AssistantAskMention &m : m_mentions) {
        const QString token = AskViews::mentionToken(m);
        for (qsizetype at = masked.indexOf(token); at >= 0; at = masked.indexOf(token, at + 1))
            masked.replace(at, token.size(), QString(token.size(), QChar(0x00A0)));
    }
    std::optional<QString> query =
        selectionLength > 0 ? std::nullopt : queryBefore(masked, m_cursor);
    if (query)
        query = text.mid(m_cursor - query->size(), query->size());
    // A dismissed query stays closed while the text after its "@" still begins with it. An
    // empty dismissal (a bare "@") only lasts until something is typed after the "@", so it
    // never switches the search off for good.
    if (query && m_dismissed) {
        const bool stillDismissed =
            m_dismissed->isEmpty() ? query->isEmpty() : query->startsWith(*m_dismissed);
        if (stillDismissed)
            query.reset();
        else
            m_dismissed.reset();
    }
    // A space typed into a query ends it when the picker offers nothing, or after a space.
    if (query && changed && query->endsWith(u' ')) {
        const QString before = query->chopped(1);
        if (before.endsWith(u' ') || mentionOptions().isEmpty()) {
            m_dismissed = before;
            query.reset();
        }
    }
    const bool queryChanged = query != m_query;
    if (queryChanged)
        m_mentionIndex = 0;
    m_query = query;
    m_queryStart = query ? int(m_cursor - query->size() - 1) : -1;
    if (changed) {
        followCommand();
        Q_EMIT textChanged();
    }
    if (queryChanged) {
        if (m_dock) {
            if (m_query) {
                m_dock->loadMeetings();
                m_dock->loadPeople();
            }
            m_dock->searchMentionMeetings(m_query.value_or(QString()));
        }
        Q_EMIT mentionChanged();
    }
}

void AskComposerController::followCommand()
{
    const QRegularExpressionMatch m = meetingCommand().match(m_text);
    if (!m.hasMatch() || !m_dock)
        return;
    m_dock->setPickerQuery(AskText::trimHorizontal(m_text.mid(m.capturedEnd())));
    setPickerOpen(true);
}

void AskComposerController::setPickerOpen(bool open)
{
    if (open == m_pickerOpen)
        return;
    m_pickerOpen = open;
    if (m_dock) {
        if (open)
            m_dock->loadMeetings();
        else
            m_dock->setPickerQuery({});
    }
    Q_EMIT pickerChanged();
}

void AskComposerController::chooseScope(const QString &uriId)
{
    if (m_dock)
        m_dock->chooseScope(uriId);
    setPickerOpen(false);
    if (meetingCommand().match(m_text).hasMatch())
        clear();
}

void AskComposerController::setMentionIndex(int index)
{
    if (index == m_mentionIndex)
        return;
    m_mentionIndex = index;
    Q_EMIT mentionChanged();
}

QList<AssistantAskMention> AskComposerController::mentionCandidates() const
{
    QList<AssistantAskMention> out;
    if (!m_dock || !m_query)
        return out;
    const QString q = AskText::trimHorizontal(*m_query).toLower();
    QStringList listed;
    int meetings = 0;
    for (const Review &review : m_dock->meetings().value_or(QList<Review>())) {
        const std::optional<QDateTime> when = review.date();
        const QString title = review.displayTitle();
        if (!q.isEmpty() && !title.toLower().contains(q) &&
            !(when && AskText::shortDay(*when).toLower().contains(q)))
            continue;
        if (meetings == (q.isEmpty() ? 5 : 6))
            break;
        ++meetings;
        AssistantAskMention m;
        m.kind = u"meeting"_s;
        m.meetingId = review.uriId;
        m.label = title;
        if (when)
            m.callAt = AskText::isoPlain(*when);
        listed << review.uriId;
        out << m;
    }
    if (AskText::trimHorizontal(*m_query).size() >= 2)
        for (const AssistantAskMention &m : m_dock->searchedMentions())
            if (m.meetingId && !listed.contains(*m.meetingId))
                out << m;
    int people = 0;
    for (const AskPerson &person : m_dock->people()) {
        if (!q.isEmpty() && !person.name.toLower().contains(q) &&
            !(person.email && person.email->toLower().contains(q)))
            continue;
        if (++people > 6)
            break;
        AssistantAskMention m;
        m.kind = u"person"_s;
        m.name = person.name;
        m.email = person.email;
        out << m;
    }
    return out;
}

QVariantList AskComposerController::mentionOptions() const
{
    QVariantList rows;
    bool meetingHeading = false;
    bool peopleHeading = false;
    for (const AssistantAskMention &m : mentionCandidates()) {
        AskMentionOption row;
        row.kind = m.kind;
        row.title = AskViews::mentionTitle(m);
        row.date = AskViews::mentionDate(m).value_or(QString());
        row.email = m.kind == u"meeting"_s ? QString() : m.email.value_or(QString());
        if (m.kind == u"meeting"_s && !meetingHeading) {
            row.heading = u"Meetings"_s;
            meetingHeading = true;
        } else if (m.kind != u"meeting"_s && !peopleHeading) {
            row.heading = u"People"_s;
            peopleHeading = true;
        }
        rows << QVariant::fromValue(row);
    }
    return rows;
}

void AskComposerController::replace(const QString &text, int cursor)
{
    // The view shows the text (and reports it back); without a view the edit is taken here.
    Q_EMIT textReplaced(text, cursor);
    edited(text, cursor);
}

void AskComposerController::insertMention(const AssistantAskMention &mention)
{
    m_mentions << mention;
    const QString chip = AskViews::mentionToken(mention) + u' ';
    const int start = m_query && m_queryStart >= 0 ? m_queryStart : m_cursor;
    const int end = m_query && m_queryStart >= 0 ? m_cursor : m_cursor;
    m_query.reset();
    const QString next = m_text.left(start) + chip + m_text.mid(end);
    replace(next, start + int(chip.size()));
    Q_EMIT mentionChanged();
}

void AskComposerController::pickMention(int index)
{
    const QList<AssistantAskMention> options = mentionCandidates();
    if (options.isEmpty())
        return;
    insertMention(options[std::clamp(index, 0, int(options.size()) - 1)]);
}

void AskComposerController::dismissQuery()
{
    m_dismissed = m_query.value_or(QString());
    m_query.reset();
    Q_EMIT mentionChanged();
}

bool AskComposerController::command(Command command)
{
    const QList<AssistantAskMention> options = mentionCandidates();
    const bool pickerShown = m_query && !options.isEmpty();
    const int count = int(options.size());
    switch (command) {
    case Command::Send:
    case Command::Tab:
        if (pickerShown) {
            pickMention(m_mentionIndex);
            return true;
        }
        if (command == Command::Send) {
            sendDraft();
            return true;
        }
        return false;
    case Command::Up:
        if (pickerShown) {
            setMentionIndex((m_mentionIndex - 1 + count) % count);
            return true;
        }
        if (m_text.isEmpty() && m_dock && m_dock->turns()->rowCount() > 0) {
            setText(m_dock->turns()->turns().last().question);
            return true;
        }
        return false;
    case Command::Down:
        if (pickerShown) {
            setMentionIndex((m_mentionIndex + 1) % count);
            return true;
        }
        return false;
    case Command::Backspace:
    case Command::Delete:
        return m_selectionLength == 0 && removeChipAt(m_cursor, command == Command::Backspace);
    case Command::Escape:
        if (m_query) {
            dismissQuery();
            return true;
        }
        if (m_pickerOpen || m_panelOpen) {
            setPickerOpen(false);
            Q_EMIT panelsCloseRequested();
            return true;
        }
        Q_EMIT closeRequested();
        return true;
    }
    return false;
}

bool AskComposerController::removeChipAt(int position, bool before)
{
    // A chip goes whole, with its mention: the key never leaves half a token behind as text.
    for (const AssistantAskMention &m : mentions()) {
        const QString token = AskViews::mentionToken(m);
        for (qsizetype at = m_text.indexOf(token); at >= 0;
             at = m_text.indexOf(token, at + token.size())) {
            const qsizetype end = at + token.size();
            const bool hit =
                before ? at < position && position <= end : at <= position && position < end;
            if (!hit)
                continue;
            const QString next = m_text.left(at) + m_text.mid(end);
            if (!next.contains(token))
                m_mentions.removeAll(m);
            replace(next, int(at));
            return true;
        }
    }
    return false;
}

int AskComposerController::fieldHeight(double contentHeight)
{
    if (!std::isfinite(contentHeight))
        return kMinFieldHeight;
    const double wanted = std::ceil(contentHeight + 4);
    return int(std::clamp(wanted, double(kMinFieldHeight), double(kMaxFieldHeight)));
}

void AskComposerController::startMention()
{
    const QString insert =
        m_text.isEmpty() || m_text.back().isSpace() || m_cursor == 0 ? u"@"_s : u" @"_s;
    replace(m_text.left(m_cursor) + insert + m_text.mid(m_cursor), m_cursor + int(insert.size()));
}

void AskComposerController::sendDraft()
{
    if (m_text.trimmed().isEmpty() || !m_dock || m_dock->pending())
        return;
    // A chip still being looked up goes as it stands: its id or address, "Loading…" its label.
    const QString question = withoutMarks(m_text);
    QList<AssistantAskMention> sent = mentions();
    for (AssistantAskMention &m : sent) {
        if (m.label)
            m.label = withoutMarks(*m.label);
        if (m.name)
            m.name = withoutMarks(*m.name);
    }
    clear();
    m_dock->send(question, sent);
}

void AskComposerController::clear()
{
    m_mentions.clear();
    replace(QString(), 0);
}

void AskComposerController::setText(const QString &text)
{
    replace(text, int(text.size()));
}

void AskComposerController::reassign(const QString &itemText)
{
    setText(u"Reassign \""_s + itemText + u"\" to "_s);
}

bool AskComposerController::paste(const QString &text)
{
    const QStringList pieces = text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    const bool any = std::any_of(pieces.cbegin(), pieces.cend(), [](const QString &p) {
        return meetingLink().match(p).hasMatch() || isEmail(trimPunctuation(p));
    });
    if (!any || !m_dock)
        return false;
    // Each link or address becomes a mention at once (labelled from the id or the address) and
    // takes its title or name when the lookup answers, if its token still stands.
    QString out;
    // The pending chip, what it stands for when the lookup finds nothing, meeting or person.
    struct Pending {
        AssistantAskMention chip;
        AssistantAskMention fallback;
        bool meeting = false;
    };
    QList<Pending> pending;
    static const QRegularExpression words(u"(\\s+)"_s);
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = words.globalMatch(text);;) {
        const QRegularExpressionMatch sep = it.hasNext() ? it.next() : QRegularExpressionMatch();
        const qsizetype stop = sep.hasMatch() ? sep.capturedStart() : text.size();
        const QString word = text.mid(at, stop - at);
        if (!word.isEmpty()) {
            const QRegularExpressionMatch link = meetingLink().match(word);
            const QString address = trimPunctuation(word).toLower();
            if (link.hasMatch()) {
                AssistantAskMention m;
                m.kind = u"meeting"_s;
                m.meetingId = link.captured(1);
                AssistantAskMention fallback = m;
                fallback.label = link.captured(1);
                m.label = kLoading + pendingMark(++m_pendingSerial);
                out += AskViews::mentionToken(m) + u' ';
                pending.push_back({m, fallback, true});
                m_mentions << m;
            } else if (isEmail(address)) {
                AssistantAskMention m;
                m.kind = u"person"_s;
                m.email = address;
                AssistantAskMention fallback = m;
                fallback.name = address;
                m.name = address + pendingMark(++m_pendingSerial);
                out += AskViews::mentionToken(m) + u' ';
                pending.push_back({m, fallback, false});
                m_mentions << m;
            } else {
                out += word;
            }
        }
        if (!sep.hasMatch())
            break;
        out += sep.captured(1);
        at = sep.capturedEnd();
    }
    // The paste takes the selection's place.
    const int from = m_selectionLength > 0 ? m_selectionStart : m_cursor;
    const int to = from + m_selectionLength;
    replace(m_text.left(from) + out + m_text.mid(to), from + int(out.size()));
    for (const Pending &p : pending)
        resolveMention(p.chip, p.fallback, p.meeting);
    return true;
}

QCoro::Task<void> AskComposerController::resolveMention(AssistantAskMention placeholder,
                                                        AssistantAskMention fallback, bool meeting)
{
    QPointer<AskComposerController> self(this);
    if (!m_dock)
        co_return;
    QPointer<AskDockModel> dock = m_dock;
    AssistantAskMention resolved = fallback;
    if (meeting) {
        if (const std::optional<AssistantAskMention> m =
                co_await dock->resolveMeeting(*placeholder.meetingId))
            resolved = *m;
    } else if (const std::optional<AskPerson> p =
                   co_await dock->resolvePerson(*placeholder.email)) {
        resolved.name = p->name;
    }
    if (!self)
        co_return;
    const QString before = AskViews::mentionToken(placeholder);
    const qsizetype found = m_text.indexOf(before);
    if (found < 0)
        co_return; // the chip was deleted meanwhile
    m_mentions.removeOne(placeholder);
    m_mentions << resolved;
    const QString after = AskViews::mentionToken(resolved);
    QString next = m_text;
    next.replace(found, before.size(), after);
    replace(next, m_cursor > found ? m_cursor + int(after.size() - before.size()) : m_cursor);
}
