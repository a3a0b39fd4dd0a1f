#include "OverlayNotesModel.h"

#include "Features/Overlay/Tabs/OverlayTabRules.h"
#include "Models/WorkedApart.h"

#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

OverlayNotesModel::OverlayNotesModel(QObject *parent)
    : QAbstractListModel(parent), m_now([] { return QDateTime::currentDateTime(); })
{
}

void OverlayNotesModel::setSource(LiveSummaryModel *summary)
{
    if (summary == m_summary)
        return;
    if (m_summary)
        disconnect(m_summary, nullptr, this, nullptr);
    m_summary = summary;
    if (summary) {
        connect(summary, &LiveSummaryModel::contentChanged, this, &OverlayNotesModel::refresh);
        // The status row is read again; the rows stay.
        connect(summary, &LiveSummaryModel::statusChanged, this, &OverlayNotesModel::changed);
        connect(summary, &LiveSummaryModel::updatedAtChanged, this, &OverlayNotesModel::changed);
    }
    refresh();
}

bool OverlayNotesModel::hasContent() const
{
    return m_summary && m_summary->hasContent();
}

bool OverlayNotesModel::generating() const
{
    return m_summary && m_summary->status() == LiveSummaryModel::Status::Generating;
}

QString OverlayNotesModel::statusText() const
{
    return OverlayTabRules::notesStatus(generating(),
                                        m_summary ? m_summary->updatedAt() : std::nullopt, m_now());
}

QList<OverlayNotesModel::Row>
OverlayNotesModel::rowsOf(const std::optional<LiveSummaryContent> &content)
{
    QList<Row> rows;
    if (!LiveSummaryModel::hasContent(content))
        return rows;
    const QStringList overview = content->overview.value_or(QStringList());
    if (!overview.isEmpty()) {
        rows.append({RowKind::Heading, u"Overview"_s, false, {}, false});
        for (const QString &text : overview)
            rows.append({RowKind::Bullet, text, false, {}, false});
    }
    for (const LiveSummarySection &section :
         content->sections.value_or(QList<LiveSummarySection>())) {
        // A present heading stays as it is, even empty; only a missing one reads "Notes".
        rows.append(
            {RowKind::Heading, section.heading.value_or(u"Notes"_s), false, {}, !rows.isEmpty()});
        for (const LiveSummaryBullet &bullet :
             section.bullets.value_or(QList<LiveSummaryBullet>())) {
            const std::optional<LiveSummaryBulletMetadata> &meta = bullet.metadata;
            rows.append({RowKind::Bullet, bullet.text.value_or(QString()),
                         meta && meta->kind == u"action"_s,
                         OverlayTabRules::ownerSuffix(meta ? meta->owner : std::nullopt), false});
        }
    }
    return rows;
}

QList<std::pair<qsizetype, qsizetype>> OverlayNotesModel::changedRuns(const QList<Row> &old,
                                                                      const QList<Row> &rows)
{
    QList<std::pair<qsizetype, qsizetype>> runs;
    const qsizetype shared = std::min(old.size(), rows.size());
    for (qsizetype i = 0; i < shared;) {
        if (old.at(i) == rows.at(i)) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < shared && !(old.at(end) == rows.at(end)))
            ++end;
        runs.append({i, end - 1});
        i = end;
    }
    return runs;
}

void OverlayNotesModel::refresh()
{
    const quint64 generation = ++m_generation;
    std::optional<LiveSummaryContent> content = m_summary ? m_summary->content() : std::nullopt;
    qsizetype entries = 0;
    if (content) {
        entries += content->overview ? content->overview->size() : 0;
        for (const LiveSummarySection &section :
             content->sections.value_or(QList<LiveSummarySection>()))
            entries += 1 + (section.bullets ? section.bullets->size() : 0);
    }
    if (entries < WorkedApart::entries) {
        QList<Row> rows = rowsOf(content);
        const auto runs = changedRuns(m_rows, rows);
        apply(std::move(rows), runs);
        return;
    }
    // A long call's notes: their rows, and which of them changed, are worked out (and the former
    // ones freed) apart from the window; the newest reading applies.
    QtConcurrent::run([content = std::move(content), old = m_rows]() mutable {
        Worked worked{rowsOf(content), {}};
        worked.runs = changedRuns(old, worked.rows);
        WorkedApart::letGo(std::move(content), std::move(old));
        return worked;
    }).then(this, [this, generation](Worked worked) {
        if (generation != m_generation) {
            WorkedApart::letGo(std::move(worked));
            return;
        }
        apply(std::move(worked.rows), worked.runs);
    });
}

void OverlayNotesModel::apply(QList<Row> rows, const QList<std::pair<qsizetype, qsizetype>> &runs)
{
    // Rows are kept by position: a grown list adds at its end, and the rest change in place.
    const qsizetype oldCount = m_rows.size();
    const qsizetype newCount = rows.size();
    QList<Row> old = m_rows;
    if (newCount < oldCount) {
        beginRemoveRows(QModelIndex(), int(newCount), int(oldCount - 1));
        m_rows = std::move(rows);
        endRemoveRows();
    } else if (newCount > oldCount) {
        beginInsertRows(QModelIndex(), int(oldCount), int(newCount - 1));
        m_rows = std::move(rows);
        endInsertRows();
    } else {
        m_rows = std::move(rows);
    }
    if (old.size() >= WorkedApart::entries)
        WorkedApart::letGo(std::move(old)); // a few rows go here, without a task of the pool
    // Only the rows that changed are laid out again.
    for (const auto &[first, last] : runs)
        emit dataChanged(index(int(first)), index(int(last)));
    emit changed();
}

int OverlayNotesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OverlayNotesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case KindRole:
        return int(row.kind);
    case TextRole:
        return row.text;
    case IsActionRole:
        return row.isAction;
    case OwnerSuffixRole:
        return row.ownerSuffix;
    case SpacedRole:
        return row.spaced;
    case RichTextRole: {
        // Shown as stored: rich text would fold line breaks, runs of spaces and outer blanks, so
        // those are written out (a single space between words still wraps).
        const QString escaped = row.text.toHtmlEscaped();
        QString html;
        html.reserve(escaped.size());
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            const QChar c = escaped.at(i);
            if (c == u'\n') {
                html += u"<br>"_s;
                continue;
            }
            const bool edge = i == 0 || i + 1 == escaped.size() || escaped.at(i - 1) == u' ' ||
                              escaped.at(i - 1) == u'\n' || escaped.at(i + 1) == u'\n';
            html += c == u' ' && edge ? u"&nbsp;"_s : QString(c);
        }
        if (!row.ownerSuffix.isEmpty())
            // In points: a px size with a fraction is dropped by the rich-text reader.
            html += u"<span style=\"font-size:8.625pt;font-weight:500;color:#777E8A\">"_s +
                    row.ownerSuffix.toHtmlEscaped().replace(u' ', u"&nbsp;"_s) + u"</span>"_s;
        return html;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> OverlayNotesModel::roleNames() const
{
    return {{KindRole, "kind"},         {TextRole, "text"},
            {IsActionRole, "isAction"}, {OwnerSuffixRole, "ownerSuffix"},
            {SpacedRole, "spaced"},     {RichTextRole, "richText"}};
}
