/*
 * Drives the Ask dock's question field: it follows the text and caret, offers meetings and people
 * after an "@", acts on the "/m" command and sends the draft to the dock's chat. Text and chips
 * live in a MentionDocument; a change there raises a flag and checks for the command, and the
 * caret report that follows, through edited(), works out the query that setQuery passes to the
 * dock. The controller's own changes go through edit(), which alters the document first and
 * reports the caret after, so typing and inserting both end in edited(). Pasted links and
 * addresses become chips at once, and a coroutine fills them in later. Without a dock the text can
 * still be edited, but nothing is offered, looked up or sent.
 */
#include "Features/Ask/AskComposerController.h"

#include "Features/Ask/AskDockModel.h"
#include "MivraAskText/AskAnswerText.h"
#include "MivraAskText/AskLabels.h"
#include "MivraModelText/ModelText.h"
#include "UI/AskViews/AskViewTypes.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Matches only at the very start of the text, and the word boundary keeps longer words out: "/m
// design" and "/meeting" match, "/me" and "/meetings" do not.
const QRegularExpression &meetingCommand()
{
    static const QRegularExpression re(u"^/m(?:eeting)?\\b"_s,
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// The scheme and host are optional, so a bare path matches too. Capture 1 is the meeting's id and
// ends at the first character an id cannot hold: "/dashboard/meeting/abc123?t=5" gives "abc123".
const QRegularExpression &meetingLink()
{
    static const QRegularExpression re(
        u"(?:https?://[^\\s/]+)?/dashboard/meeting/([A-Za-z0-9_-]{6,80})"_s);
    return re;
}

// The whole piece has to be an address: one "@", and a dot with something on either side after it.
// Callers trim surrounding punctuation first, since a trailing comma would count as part of the
// domain.
bool isEmail(const QString &piece)
{
    static const QRegularExpression re(u"^[^\\s@]+@[^\\s@]+\\.[^\\s@]+\\z"_s);
    return re.match(piece).hasMatch();
}

// Strips these marks from both ends only, so a dot inside an address stays: "<name>," becomes
// "name". A piece made of nothing but marks comes back empty.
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

// Label of a pasted meeting's chip until its lookup answers; a person's chip shows the address
// meanwhile.
const QString kLoading = u"Loading\u2026"_s;

} // namespace

AskComposerController::AskComposerController(QObject *parent)
    : QObject(parent), m_document(new MentionDocument(this))
{
    connect(m_document, &MentionDocument::changed, this, &AskComposerController::documentChanged);
}

void AskComposerController::setDock(AskDockModel *dock)
{
    if (dock == m_dock)
        return;
    // The chat is a sender of its own, so it needs its own disconnect; otherwise the former dock's
    // chat would go on signalling here.
    if (m_dock) {
        disconnect(m_dock, nullptr, this, nullptr);
        disconnect(m_dock->chat(), nullptr, this, nullptr);
    }
    m_dock = dock;
    if (dock) {
        connect(dock, &AskDockModel::meetingsChanged, this, &AskComposerController::mentionChanged);
        connect(dock, &AskDockModel::peopleChanged, this, &AskComposerController::mentionChanged);
        connect(dock, &AskDockModel::mentionsChanged, this, &AskComposerController::mentionChanged);
        // canSend depends on whether the chat has an answer on its way, so a change of turns has
        // to refresh what reads it, just as a change of text does.
        connect(dock->chat(), &AskChatModel::turnsChanged, this,
                &AskComposerController::textChanged);
    }
    Q_EMIT dockChanged();
}

QString AskComposerController::text() const
{
    return m_document->value();
}

bool AskComposerController::canSend() const
{
    return !text().trimmed().isEmpty() && m_dock && !m_dock->chat()->pending();
}

QString AskComposerController::selectedText() const
{
    if (m_selectionLength == 0)
        return {};
    return m_document->value(m_selectionStart, m_selectionStart + m_selectionLength);
}

int AskComposerController::pendingChips() const
{
    const QList<MentionChips::Chip> chips = m_document->chips();
    return int(std::count_if(chips.cbegin(), chips.cend(),
                             [](const MentionChips::Chip &chip) { return chip.pending; }));
}

QList<AssistantAskMention> AskComposerController::mentions() const
{
    return m_document->mentions();
}

// The "@" has to start the text or follow whitespace, so the one inside an address opens nothing.
// The query is at most 60 characters, does not begin with a space and holds no second "@": "hi
// @De" with the cursor at 6 gives "De". A bare "@" gives an empty query, which is not the same as
// none.
std::optional<QString> AskComposerController::queryBefore(const QString &text, int cursor)
{
    static const QRegularExpression re(u"(?:^|\\s)@((?:[^\\s@][^@\\n]{0,59})?)$"_s,
                                       QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = re.match(text.left(cursor));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

void AskComposerController::documentChanged()
{
    // Read and cleared by the next edited() call, which thereby tells an edit from a mere move of
    // the caret.
    m_textChanged = true;
    followCommand();
    Q_EMIT textChanged();
}

// Takes the caret and selection, then decides which query is open: it finds the "@" before the
// caret, applies an earlier dismissal, lets a typed space end the query, and hands the outcome to
// setQuery. The steps compare the new text with m_lastFlat, so that is replaced only after the
// last comparison.
void AskComposerController::edited(int cursor, int selectionLength, int selectionStart)
{
    if (m_editing)
        return; // the controller reports the caret itself once its edit is done
    // Comes after the early return on purpose: a change made during edit() keeps its flag until
    // the report that ends the edit.
    const bool changed = std::exchange(m_textChanged, false);
    // A chip counts as a space: an "@" right after one opens a query, its own never does.
    const QString flat = m_document->flatText();
    const int size = int(flat.size());
    m_cursor = std::clamp(cursor, 0, size);
    // The length is clamped first and the start then against what is left, so the range stays
    // inside the text: with 10 characters, length 4 and start 8, the start becomes 6. Without a
    // selection the start is the caret, which lets inserts use the same range either way.
    m_selectionLength = std::clamp(selectionLength, 0, size);
    m_selectionStart = m_selectionLength > 0 && selectionStart >= 0
                           ? std::clamp(selectionStart, 0, size - m_selectionLength)
                           : m_cursor;
    // A dismissal belongs to its "@": it moves with the text before it and ends with the "@".
    if (m_dismissed) {
        m_dismissedAt = followedPosition(m_lastFlat, flat, m_dismissedAt);
        if (m_dismissedAt < 0)
            m_dismissed.reset();
    }
    std::optional<QString> query =
        m_selectionLength > 0 ? std::nullopt : queryBefore(flat, m_cursor);
    // Steps back over the query and its "@": in "hi @De" with the cursor at 6 this is 6 - 2 - 1 =
    // 3.
    const int queryStart = query ? int(m_cursor - query->size() - 1) : -1;
    // A dismissed query stays closed while the text after its "@" still begins with it (an empty
    // one, a bare "@", so stays until that "@" goes). The query of another "@" ends it.
    if (query && m_dismissed) {
        // With "De" dismissed, typing on to "Des" stays closed, while deleting back to "D" no
        // longer begins with it and opens the query again.
        if (queryStart == m_dismissedAt && query->startsWith(*m_dismissed))
            query.reset();
        else
            m_dismissed.reset();
    }
    // A space typed into a query ends it when the picker offers nothing (and the service's title
    // search is not still looking), or after a space. Only a typed space does: deleting back to
    // "@Design " keeps the query open.
    const bool typedSpace =
        changed && m_cursor > 0 && flat.size() == m_lastFlat.size() + 1 &&
        flat.at(m_cursor - 1) == u' ' &&
        QStringView(flat).left(m_cursor - 1) == QStringView(m_lastFlat).left(m_cursor - 1) &&
        QStringView(flat).mid(m_cursor) == QStringView(m_lastFlat).mid(m_cursor - 1);
    m_lastFlat = flat;
    if (query && typedSpace && query->endsWith(u' ')) {
        const QString before = query->chopped(1);
        // m_query still holds the last query here, because setQuery runs below, so the matches are
        // judged without the space just typed.
        if (before.endsWith(u' ') || !mentionHasMatches()) {
            // Kept without its space, so that the query stays closed as the user types on: "Design
            // review" still begins with "Design".
            m_dismissed = before;
            m_dismissedAt = queryStart;
            query.reset();
        }
    }
    setQuery(query, queryStart);
}

// Finds where a character of the old text stands in the new one, treating the difference as a
// single edit between a shared beginning and a shared end. A position in the beginning stays, one
// in the end moves by the change in length, and one between them gives -1. From "hi @De" to "hey
// hi @De", the "@" at 3 moves to 3 + 10 - 6 = 7.
int AskComposerController::followedPosition(QStringView before, QStringView after, int at)
{
    if (at < 0 || at >= before.size())
        return -1;
    const qsizetype shortest = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shortest && before[prefix] == after[prefix])
        ++prefix;
    if (at < prefix)
        return at;
    // The end may only use what the beginning left over; otherwise repeated characters, as in "aa"
    // cut to "a", would be counted twice.
    qsizetype suffix = 0;
    while (suffix < shortest - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    if (at < before.size() - suffix)
        return -1; // the edit took it
    return int(at + after.size() - before.size());
}

void AskComposerController::setQuery(const std::optional<QString> &query, int start)
{
    // Set before the comparison, because the same query can now belong to an "@" at another place,
    // and insertMention replaces text from this position.
    m_queryStart = query ? start : -1;
    if (query == m_query)
        return;
    // A changed query gives a different list, so the highlight goes back to its first row.
    m_mentionIndex = 0;
    m_query = query;
    // The model hears every change, a closed query too: a title search still waiting for it is
    // dropped, and its results do not linger for the next "@".
    if (m_dock) {
        if (m_query) {
            m_dock->loadMeetings();
            m_dock->loadPeople();
        }
        m_dock->searchMentionMeetings(m_query.value_or(QString()));
    }
    Q_EMIT mentionChanged();
}

// Runs on each change of the document: "/m design" opens the meeting picker with "design" as its
// search. Text without the command leaves the picker as it is.
void AskComposerController::followCommand()
{
    if (!m_dock)
        return;
    const QString question = text();
    const QRegularExpressionMatch m = meetingCommand().match(question);
    if (!m.hasMatch())
        return;
    m_dock->setPickerQuery(ModelText::trimSpacesAndTabs(question.mid(m.capturedEnd())));
    setPickerOpen(true);
}

// Opening loads the meetings and keeps the search, since followCommand sets it just before.
// Closing empties it, so the next opening does not start filtered.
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
    // A draft that was the command has done its work and goes as a whole; left in place, the next
    // edit would open the picker again. Any other draft is kept.
    if (meetingCommand().match(text()).hasMatch())
        clear();
}

void AskComposerController::setMentionIndex(int index)
{
    if (index == m_mentionIndex)
        return;
    m_mentionIndex = index;
    Q_EMIT mentionChanged();
}

// Builds the picker's list in a fixed order: loaded meetings, then those found by the title
// search, then people. It is built afresh on each call, and mentionOptions keeps the same order,
// so a row's index means the same entry in pickMention.
QList<AssistantAskMention> AskComposerController::mentionCandidates() const
{
    QList<AssistantAskMention> out;
    if (!m_dock || !m_query)
        return out;
    const QString q = ModelText::trimSpacesAndTabs(*m_query).toLower();
    QStringList listed;
    int meetings = 0;
    for (const Review &review : m_dock->meetings().value_or(QList<Review>())) {
        const std::optional<QDateTime> when = review.date();
        const QString trimmedTitle = ModelText::trimSpacesAndTabs(review.title.value_or(QString()));
        const QString title = trimmedTitle.isEmpty() ? u"Untitled meeting"_s : trimmedTitle;
        // A meeting matches by its title or by its short day, so typing part of a date finds it
        // too. Both sides are lowered to ignore case.
        if (!q.isEmpty() && !title.toLower().contains(q) &&
            !(when && AskText::shortDay(*when).toLower().contains(q)))
            continue;
        // Counted after the filter, so the limit applies to matches: five for a bare "@", six once
        // something is typed.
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
    // Search results count only from two typed characters on, and a meeting already listed above
    // is not offered a second time.
    if (ModelText::characterCount(ModelText::trimSpacesAndTabs(*m_query)) >= 2)
        for (const AssistantAskMention &m : m_dock->searchedMentions())
            if (m.meetingId && !listed.contains(*m.meetingId))
                out << m;
    int people = 0;
    for (const AskPerson &person : m_dock->people()) {
        if (!q.isEmpty() && !person.name.toLower().contains(q) &&
            !(person.email && person.email->toLower().contains(q)))
            continue;
        // The count goes up only for a person who matches, so the seventh match ends the list with
        // six in it.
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

// A title search still running counts as a match, so a space typed before its results arrive does
// not close the query.
bool AskComposerController::mentionHasMatches() const
{
    return !mentionCandidates().isEmpty() || (m_dock && m_dock->mentionSearchPending());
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
        // The heading goes on the first row of its group only, which works because
        // mentionCandidates lists meetings before people.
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

// The one route for the controller's own changes. While m_editing is set, edited() ignores caret
// reports that may come halfway through the replacement; the call at the end then sees the
// finished text with its caret, and with no selection.
void AskComposerController::edit(int from, int to, const QList<MentionDocument::Piece> &pieces)
{
    m_editing = true;
    const int caret = m_document->replace(from, to, pieces);
    m_editing = false;
    Q_EMIT cursorRequested(caret);
    edited(caret);
}

void AskComposerController::insertText(const QString &text)
{
    edit(m_selectionStart, m_selectionStart + m_selectionLength, {{text, std::nullopt}});
}

void AskComposerController::insertMention(const AssistantAskMention &mention)
{
    // In place of the "@" and its query, else of the selection; a space after the chip.
    const bool inQuery = m_query && m_queryStart >= 0;
    // Both ends are read before setQuery closes the query, since that resets m_queryStart to -1.
    // For "hi @De" with the cursor at 6, the range 3 to 6 covers the "@" and its query.
    const int start = inQuery ? m_queryStart : m_selectionStart;
    const int end = inQuery ? m_cursor : m_selectionStart + m_selectionLength;
    setQuery(std::nullopt);
    edit(start, end, {{QString(), m_document->newChip(mention, false)}, {u" "_s, std::nullopt}});
}

void AskComposerController::pickMention(int index)
{
    const QList<AssistantAskMention> options = mentionCandidates();
    if (options.isEmpty())
        return;
    // The list may have become shorter since the index was set, so the index is brought into
    // range. The check for an empty list has to come first, as clamping needs an upper bound of at
    // least 0.
    insertMention(options[std::clamp(index, 0, int(options.size()) - 1)]);
}

// Remembers the query and the place of its "@" before closing it, because setQuery clears both.
// edited() uses the pair to keep this query closed while typing goes on.
void AskComposerController::dismissQuery()
{
    m_dismissed = m_query.value_or(QString());
    m_dismissedAt = m_queryStart;
    setQuery(std::nullopt);
}

// Returns whether the command was used here. An open query with something to offer comes first for
// Send, Tab, Up and Down; Send counts as used even when sendDraft has nothing to send.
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
            // Adding the count keeps the remainder from going negative: with four rows, Up from 0
            // gives (0 - 1 + 4) % 4 = 3. The count is above zero whenever the picker is shown.
            setMentionIndex((m_mentionIndex - 1 + count) % count);
            return true;
        }
        // Up in an empty field brings back the last question as plain text; its mentions do not
        // come back as chips.
        if (text().isEmpty() && m_dock && m_dock->chat()->turns()->rowCount() > 0) {
            setText(m_dock->chat()->turns()->turns().last().question);
            return true;
        }
        return false;
    case Command::Down:
        if (pickerShown) {
            setMentionIndex((m_mentionIndex + 1) % count);
            return true;
        }
        return false;
    case Command::Escape:
        // Each press closes one layer: the query first, even one without matches, then the picker
        // and panels, and only then is the dock asked to close.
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

int AskComposerController::fieldHeight(double contentHeight)
{
    // NaN or infinity would get past the clamp or give a meaningless height, and NaN cannot be
    // converted to int, so the field falls back to its smallest height.
    if (!std::isfinite(contentHeight))
        return kMinFieldHeight;
    const double wanted = std::ceil(contentHeight + 4);
    return int(std::clamp(wanted, double(kMinFieldHeight), double(kMaxFieldHeight)));
}

void AskComposerController::startMention()
{
    const QString flat = m_document->flatText();
    // queryBefore only accepts an "@" at the start or after whitespace, so one is put in front
    // where needed: "hi" becomes "hi @", which opens the picker.
    const bool spaced = m_selectionStart == 0 || flat.at(m_selectionStart - 1).isSpace();
    insertText(spaced ? u"@"_s : u" @"_s);
}

void AskComposerController::sendDraft()
{
    const QString question = text();
    // The chat would drop a blank question, or one asked while an answer is on its way. Checking
    // before clear() keeps such a draft in the field.
    if (question.trimmed().isEmpty() || !m_dock || m_dock->chat()->pending())
        return;
    // A chip still being looked up goes as it stands ("Loading…", or the address).
    const QList<AssistantAskMention> sent = mentions();
    // The question and mentions are copied before this, since clearing removes the chips they are
    // read from.
    clear();
    m_dock->chat()->send(question, sent);
}

void AskComposerController::clear()
{
    edit(0, m_document->length(), {});
}

void AskComposerController::setText(const QString &text)
{
    edit(0, m_document->length(), {{text, std::nullopt}});
}

void AskComposerController::reassign(const QString &itemText)
{
    setText(u"Reassign \""_s + itemText + u"\" to "_s);
}

// Returns false when the paste needs no handling here, leaving the text to the caller. Otherwise
// it inserts the content itself, turning meeting links and addresses into chips and keeping the
// words and whitespace around them.
bool AskComposerController::paste(const QString &text)
{
    const QStringList pieces = text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    const bool any = std::any_of(pieces.cbegin(), pieces.cend(), [](const QString &p) {
        return meetingLink().match(p).hasMatch() || isEmail(trimPunctuation(p));
    });
    if (!any || !m_dock) {
        // An object character copied out of a chip is no chip: the rest is pasted as typed.
        if (!text.contains(QChar::ObjectReplacementCharacter))
            return false;
        insertText(QString(text).remove(QChar::ObjectReplacementCharacter));
        return true;
    }
    // Each link or address becomes a pending chip at once; it takes its meeting or person when
    // the lookup answers, if it is still in the text.
    struct Lookup {
        int chipId = 0;
        QString key;
        bool meeting = false;
    };
    QList<MentionDocument::Piece> out;
    QList<Lookup> lookups;
    // Joins neighbouring words and spaces into one text piece; a chip ends the piece, and the text
    // after it goes into another.
    const auto addText = [&out](const QString &piece) {
        if (!out.isEmpty() && !out.last().chip)
            out.last().text += piece;
        else
            out.push_back({piece, std::nullopt});
    };
    static const QRegularExpression words(u"(\\s+)"_s);
    qsizetype at = 0;
    // Goes from one run of whitespace to the next, with a last round for the tail: "a b" handles
    // "a", then the space, then "b" with no separator left. Whitespace at the start only gives an
    // empty word, which is skipped.
    for (QRegularExpressionMatchIterator it = words.globalMatch(text);;) {
        const QRegularExpressionMatch sep = it.hasNext() ? it.next() : QRegularExpressionMatch();
        const qsizetype stop = sep.hasMatch() ? sep.capturedStart() : text.size();
        const QString word = text.mid(at, stop - at);
        if (!word.isEmpty()) {
            const QRegularExpressionMatch link = meetingLink().match(word);
            // Lowered so that the chip and the lookup use one spelling; the punctuation around an
            // address is dropped along with the word it replaces.
            const QString address = trimPunctuation(word).toLower();
            AssistantAskMention m;
            if (link.hasMatch()) {
                m.kind = u"meeting"_s;
                m.meetingId = link.captured(1);
                m.label = kLoading;
            } else if (isEmail(address)) {
                m.kind = u"person"_s;
                m.name = address;
                m.email = address;
            }
            if (m.kind.isEmpty()) {
                addText(word);
            } else {
                const MentionChips::Chip chip = m_document->newChip(m, true);
                out.push_back({QString(), chip});
                out.push_back({u" "_s, std::nullopt});
                lookups.push_back({chip.id, m.meetingId.value_or(address), link.hasMatch()});
            }
        }
        if (!sep.hasMatch())
            break;
        addText(sep.captured(1));
        at = sep.capturedEnd();
    }
    // The paste takes the selection's place.
    edit(m_selectionStart, m_selectionStart + m_selectionLength, out);
    // Started only once the chips are in the document: a coroutine runs at once up to its first
    // wait, so a quick answer could otherwise come before its chip.
    for (const Lookup &lookup : lookups)
        resolveMention(lookup.chipId, lookup.key, lookup.meeting);
    return true;
}

// Looks up one pasted link or address and fills in its chip. The key is taken by value because the
// coroutine outlives the caller's list of lookups. Without a dock it ends at once and the chip
// stays pending.
QCoro::Task<void> AskComposerController::resolveMention(int chipId, QString key, bool meeting)
{
    QPointer<AskComposerController> self(this);
    QPointer<AskDockModel> dock = m_dock;
    if (!dock)
        co_return;
    // What a chip keeps when nothing is found: the meeting's id, the address.
    AssistantAskMention resolved;
    if (meeting) {
        resolved.kind = u"meeting"_s;
        resolved.meetingId = key;
        resolved.label = key;
        // A meeting that is found replaces the whole fallback, while a person that is found gives
        // only the name, so the chip keeps the address as pasted.
        if (const std::optional<AssistantAskMention> m = co_await dock->resolveMeeting(key))
            resolved = *m;
    } else {
        resolved.kind = u"person"_s;
        resolved.name = key;
        resolved.email = key;
        if (const std::optional<AskPerson> p = co_await dock->resolvePerson(key))
            resolved.name = p->name;
    }
    // The controller may have been destroyed during the wait, and its document with it, so this
    // has to come before any member is used.
    if (!self)
        co_return;
    // A chip deleted (or sent) meanwhile stays gone.
    m_document->resolve(chipId, resolved);
}
