#include "UI/MeetingPickers/DropdownPicker.h"

#include "UI/MeetingPickers/PickerRules.h"

DropdownPicker::DropdownPicker(QObject *parent) : QObject(parent) {}

void DropdownPicker::setDetail(MeetingDetailModel *detail)
{
    if (detail == m_detail)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_detail = detail;
    if (detail) {
        for (auto signal :
             {&MeetingDetailModel::detailChanged, &MeetingDetailModel::styleChanged,
              &MeetingDetailModel::versionsChanged, &MeetingDetailModel::reviewChanged,
              &MeetingDetailModel::liveFallbackChanged, &MeetingDetailModel::liveSourceChanged,
              &MeetingDetailModel::summaryChanged, &MeetingDetailModel::transcriptStateChanged,
              &MeetingDetailModel::finalSummaryStateChanged})
            m_connections.append(connect(detail, signal, this, &DropdownPicker::changed));
        m_connections.append(connect(detail->loader(),
                                     &MeetingDetailLoad::selectingRecordingChanged, this,
                                     &DropdownPicker::changed));
    }
    emit detailChanged();
    emit changed();
}

void DropdownPicker::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    emit openChanged();
}

void DropdownPicker::toggle()
{
    setOpen(!m_open);
}

double DropdownPicker::cardWidth() const
{
    return DropdownPlacement::listCardWidth;
}

QPointF DropdownPicker::cardOrigin(const QRectF &button, double pageWidth) const
{
    return DropdownPlacement::cardOrigin(button, pageWidth, cardWidth());
}

bool DropdownPicker::contentFinal() const
{
    if (!m_detail)
        return false;
    return m_detail->liveSource() == MeetingDetailModel::LiveSource::None ||
           (m_detail->finalSummaryLoaded() && m_detail->finalTranscriptLoaded());
}
