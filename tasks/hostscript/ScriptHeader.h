#pragma once
// The script header of a host-script or export task: where its script runs
// (host type), what kind of work it is (script type) and its keys, as the
// repository's reader returns it.

#include "repository/ScriptHeaderReads.h"

using TaskScriptHeader = ScriptHeaderRow;
