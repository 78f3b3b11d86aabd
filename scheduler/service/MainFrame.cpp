/*
 * Hands out one main frame, created on the first call and left undeleted so that it stays usable
 * while static destructors run.
 */
#include "scheduler/service/MainFrame.h"

CMainFrame& ProcessMainFrame()
{
    static CMainFrame& frame = *new CMainFrame;
    return frame;
}
