// Weeks before the first count backwards through the list, so every minute
// of the clock has a value.

#include "client/const/constrotation.h"
#include "base/rtl/time.h"

namespace {

constexpr unsigned CONST_ROTATION_WEEK_MINUTES = 7 * 24 * 60;
constexpr uint32_t CONST_ROTATION_A[] = { 12, 130, 25, 24, 131, 129, 23, 132, 128 };
constexpr uint32_t CONST_ROTATION_B[] = { 28, 9, 14, 92, 6, 30 };

template <unsigned N>
uint32_t ConstRotationValue (const uint32_t (&values)[N]) {
    const int64_t minutes = (int64_t) TimeGetMinutes() - CONST_ROTATION_START_MINUTE;
    int64_t       week    = minutes / CONST_ROTATION_WEEK_MINUTES;
    if (minutes < 0 && minutes % CONST_ROTATION_WEEK_MINUTES)
        --week;
    const int64_t index = week % (int64_t) N;
    return values[index < 0 ? index + N : index];
}

} // namespace

uint32_t ConstWeeklyRotationA () {
    return ConstRotationValue(CONST_ROTATION_A);
}

uint32_t ConstWeeklyRotationB () {
    return ConstRotationValue(CONST_ROTATION_B);
}
