// Resource ids of the virtual scanner's progress window (progress.rc).
#pragma once

#define IDD_SCANNER_PROGRESS 100
#define IDC_PROGRESS_WHAT 101
#define IDC_PROGRESS_PERCENT 102
#define IDC_PROGRESS_BAR 103
#define IDC_PROGRESS_HINT 104
