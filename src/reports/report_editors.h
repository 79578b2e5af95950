#pragma once
// The two hidden report editors: `raport`, the report the parameter reports, the reopen and the wizard build,
// and `raportbw`, the wizard's black-and-white twin of it. Each keeps its report until the next one clears it.
#include "platform/rtf_document.h"

struct ReportEditors {
    RtfDocument raport;
    RtfDocument raportbw;
};
