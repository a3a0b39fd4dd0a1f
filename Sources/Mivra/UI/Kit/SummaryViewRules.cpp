/*
 * Answers the summary views' questions about bullets and links: item fields are read from a
 * variant map, while kinds and links are handed to Kit::Summary. The class keeps no state of its
 * own.
 */
#include "SummaryViewRules.h"

#include "UI/Kit/Logic/SummaryLogic.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

bool SummaryViewRules::isAction(const QString &kind)
{
    return kind == u"action"_s;
}

SummaryKindLook SummaryViewRules::kindLook(const QString &kind)
{
    const Kit::Summary::KindMeta meta = Kit::Summary::kindMeta(kind);
    return {meta.label, meta.textColor, meta.backgroundColor, meta.borderColor, meta.dotColor};
}

bool SummaryViewRules::isChecked(const QVariant &actionItem)
{
    // A null item converts to an empty map, whose missing status reads as an empty string:
    // unchecked.
    return actionItem.toMap().value(u"status"_s).toString() == u"completed"_s;
}

bool SummaryViewRules::isToggleable(const QVariant &actionItem)
{
    const QVariantMap item = actionItem.toMap();
    // A missing status doesn't stop the toggle, a missing id does; a null item has neither and so
    // can't be toggled.
    return !item.value(u"id"_s).toString().isEmpty() &&
           item.value(u"status"_s).toString() != u"dismissed"_s;
}

bool SummaryViewRules::isSeekLink(const QString &link)
{
    return Kit::Summary::linkKind(link) == Kit::Summary::LinkKind::Seek;
}

bool SummaryViewRules::isWebLink(const QString &link)
{
    return Kit::Summary::linkKind(link) == Kit::Summary::LinkKind::Web;
}
