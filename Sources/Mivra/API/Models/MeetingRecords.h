#pragma once

// The service's meetings as the record that carries a meeting to its page.

#include "API/Models/Review.h"
#include "API/Models/ReviewDetail.h"
#include "Contracts/MeetingRecord.h"

namespace MeetingRecords {
// A listed meeting.
MeetingRecord of(const Review &review);
// A meeting fetched in full: the page shows it without fetching it again.
MeetingRecord of(const ReviewDetail &detail);
// The listed meeting the record carries, else one made of its ids and title.
Review reviewOf(const MeetingRecord &record);
} // namespace MeetingRecords
