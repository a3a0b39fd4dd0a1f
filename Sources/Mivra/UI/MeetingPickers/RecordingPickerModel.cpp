#include "UI/MeetingPickers/RecordingPickerModel.h"

#include "UI/MeetingPickers/PickerRules.h"

RecordingPickerModel::RecordingPickerModel(QObject *parent) : ListDropdownPicker(parent) {}

bool RecordingPickerModel::available() const
{
    return detail() && RecordingRows::usableCount(detail()->detail()) > 1 && contentFinal();
}

QList<PickerListRow> RecordingPickerModel::rowList() const
{
    QList<PickerListRow> out;
    if (!detail())
        return out;
    for (const PickerRow &row :
         RecordingRows::rows(detail()->detail(), detail()->loader()->selectingRecordingId()))
        out.append(row.shown());
    return out;
}

bool RecordingPickerModel::switching() const
{
    return detail() && detail()->loader()->selectingRecordingId().has_value();
}

void RecordingPickerModel::choose(const QString &recordingId)
{
    if (!detail())
        return;
    const QList<PickerRow> rows =
        RecordingRows::rows(detail()->detail(), detail()->loader()->selectingRecordingId());
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const PickerRow &r) { return r.id == recordingId; });
    if (row == rows.end() || !row->enabled)
        return;
    close();
    detail()->loader()->makePrimaryRecording(recordingId);
}
