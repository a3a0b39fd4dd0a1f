#include "CardPlacement.h"

#include <algorithm>

namespace Kit {

namespace {

// `value` kept within [lo, max(hi, lo)]: the low edge wins when the range is empty.
double clampLowFirst(double value, double lo, double hi)
{
    return std::min(std::max(value, lo), std::max(hi, lo));
}

} // namespace

QPointF floatingCardOrigin(const QRectF &available, QSizeF size)
{
    return {clampLowFirst(available.right() - size.width() - floatingCardInset, available.left(),
                          available.right() - size.width()),
            clampLowFirst(available.top() + floatingCardInset, available.top(),
                          available.bottom() - size.height())};
}

} // namespace Kit
