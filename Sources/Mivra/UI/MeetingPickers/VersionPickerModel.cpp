#include "UI/MeetingPickers/VersionPickerModel.h"

#include "UI/MeetingPickers/PickerRules.h"

VersionPickerModel::VersionPickerModel(QObject *parent) : ListDropdownPicker(parent) {}

bool VersionPickerModel::available() const
{
    return detail() && detail()->versions().size() > 1 && contentFinal();
}

QString VersionPickerModel::buttonLabel() const
{
    if (!detail())
        return VersionRows::buttonLabel({}, std::nullopt);
    const std::optional<MeetingVersion> selected = detail()->selectedVersion();
    return VersionRows::buttonLabel(detail()->versions(),
                                    selected ? std::optional<QString>(selected->id) : std::nullopt);
}

bool VersionPickerModel::unpinned() const
{
    return detail() && !detail()->isViewingPinnedVersion();
}

QList<PickerListRow> VersionPickerModel::rowList() const
{
    QList<PickerListRow> out;
    if (!detail())
        return out;
    const std::optional<MeetingVersion> selected = detail()->selectedVersion();
    const std::optional<MeetingVersion> pinned = detail()->pinnedVersion();
    const VersionRows::Recorder recorder =
        VersionRows::recorder(detail()->detail(), detail()->review());
    for (const PickerRow &row : VersionRows::rows(
             detail()->versions(), selected ? std::optional<QString>(selected->id) : std::nullopt,
             pinned ? std::optional<QString>(pinned->id) : std::nullopt, recorder))
        out.append(row.shown());
    return out;
}

void VersionPickerModel::choose(const QString &versionId)
{
    close();
    if (detail())
        detail()->loader()->showVersion(versionId);
}

void VersionPickerModel::pin()
{
    if (m_pinning || !detail() || !unpinned())
        return;
    close();
    runPin();
}

QCoro::Task<void> VersionPickerModel::runPin()
{
    QPointer<VersionPickerModel> self(this);
    QPointer<MeetingDetailModel> model = detail();
    setPinning(true);
    co_await model->loader()->pinSelectedVersion();
    if (self)
        self->setPinning(false);
}

void VersionPickerModel::setPinning(bool pinning)
{
    if (pinning == m_pinning)
        return;
    m_pinning = pinning;
    emit pinningChanged();
}
