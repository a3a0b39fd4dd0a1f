#include "Contracts/MeetingRecord.h"

MeetingRecord::MeetingRecord(const QString &id, const QString &uriId, const QString &title)
    : m_id(id.isEmpty() ? uriId : id), m_uriId(uriId.isEmpty() ? id : uriId), m_title(title)
{
}
