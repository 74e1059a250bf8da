#pragma once
// Per-agent records of the character client's sub-modules live in arrays
// sorted by agent id (unsigned), records or pointers to them.

#include "base/rtl/array.h"

#include <algorithm>
#include <cstdint>

template <class T>
uint32_t CharCliRecordAgent (const T & record) {
    return record.agent;
}

template <class T>
uint32_t CharCliRecordAgent (T * const & record) {
    return record->agent;
}

// Where a record of the agent is or would be inserted.
template <class T>
unsigned CharCliAgentLowerBound (const TArray<T> & array, uint32_t agent) {
    const T * at = std::lower_bound(array.begin(), array.end(), agent, [] (const T & record, uint32_t value) {
        return CharCliRecordAgent(record) < value;
    });
    return (unsigned) (at - array.begin());
}

// The element of the agent, null when it has none.
template <class T>
T * CharCliAgentFind (TArray<T> & array, uint32_t agent) {
    unsigned index = CharCliAgentLowerBound(array, agent);
    if (index == array.Count() || CharCliRecordAgent(array[index]) != agent)
        return nullptr;
    return &array[index];
}

// Arrays of owned records: the agent's record, null when none.
template <class T>
T * CharCliAgentFindRecord (TArray<T *> & array, uint32_t agent) {
    T ** found = CharCliAgentFind(array, agent);
    return found ? *found : nullptr;
}

// Frees the agent's record, if any, and closes the gap.
template <class T>
void CharCliAgentDeleteRecord (TArray<T *> & array, uint32_t agent) {
    unsigned index = CharCliAgentLowerBound(array, agent);
    if (index == array.Count() || array[index]->agent != agent)
        return;
    delete array[index];
    array.DeleteOrdered(index);
}

template <class T>
void CharCliAgentDeleteAll (TArray<T *> & array) {
    for (T * record : array)
        delete record;
    array.Destroy();
}
