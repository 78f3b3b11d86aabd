/*
 * Hands out one shared record, created on first use and never destroyed.
 */
#include "scheduler/process/MainFrame.h"

CMainFrame& ProcessMainFrame()
{
    static CMainFrame& frame = *new CMainFrame;
    return frame;
}
