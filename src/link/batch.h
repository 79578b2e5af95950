#pragma once
#include <functional>

enum class BatchOutcome { None, Running, Done, Refused, CutShort, NotSent };
inline bool BatchFailed(BatchOutcome o)
{ return o == BatchOutcome::Refused || o == BatchOutcome::CutShort || o == BatchOutcome::NotSent; }
