#pragma once
// Animation-sequence helpers of the agent views: choosing a member of a
// sequence group, lengths and event times, the fallback table that stands
// in for a sequence a model lacks, and the letter variants of sequence ids.

#include <cstdint>

#include "engine/model/modelinst.h"

constexpr uint32_t AV_SEQ_NONE      = 0xFFFFFFFF;
constexpr unsigned SEQ_FALLBACKS    = 2;
constexpr unsigned AV_SEQ_ROWS      = 57;
// The letters a sequence id takes a variant of.
constexpr char     AV_SEQ_VARIANTS[] = "bhwsutpd";

// {sequence, first fallback, second fallback, variant fallback}.
struct AvSeqFallbackRow {
    uint32_t ids[4];
};
extern const AvSeqFallbackRow g_avSeqFallbackRows[AV_SEQ_ROWS];

// The model's sequence index of the group (-1 without one): variant 0 picks
// a member at random, another variant member (variant - 1) mod count.
int      SeqChooseIndex (HModel model, uint32_t group, unsigned variant);
// Seconds; 1 for index -1.
float    SeqLength (HModel model, int index);
// The first event of the key; +infinity for index -1 or without one.
float    SeqEventTime (HModel model, int index, uint32_t eventKey);
// Attempt 0 gives the sequence, 1 and 2 its fallbacks (AV_SEQ_NONE without
// a row); a higher attempt is an assertion.
uint32_t AvSeqGetFallback (uint32_t sequence, unsigned attempt);
// The id of the sequence base with a letter a to z.
uint32_t AvSeqLetterVariant (uint32_t base, char letter);
// Once per process: the letter variants of every row with a variant
// fallback play it on models that lack them.
void     AvSeqBuildFallbackTable ();
void     AvSeqNoOp ();

// The first attach point of the key; false and (0, 0, 0) without one.
bool AvGetActionPoint (HModel model, uint32_t key, MathVec3 * point);
// The first count points of the key; false when there are fewer.
bool AvGetActionPoints (HModel model, uint32_t key, unsigned count, MathVec3 points[]);
