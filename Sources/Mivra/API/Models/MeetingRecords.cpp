#include "API/Models/MeetingRecords.h"

MeetingRecord MeetingRecords::of(const Review &review)
{
    MeetingRecord record(review.id, review.uriId, review.displayTitle());
    record.setReview(std::make_shared<const Review>(review));
    return record;
}

MeetingRecord MeetingRecords::of(const ReviewDetail &detail)
{
    MeetingRecord record = of(Review::fromDetail(detail));
    record.setDetail(std::make_shared<const ReviewDetail>(detail));
    return record;
}

Review MeetingRecords::reviewOf(const MeetingRecord &record)
{
    if (record.review())
        return *record.review();
    Review review;
    review.id = record.id();
    review.uriId = record.uriId();
    if (!record.title().isEmpty())
        review.title = record.title();
    return review;
}
